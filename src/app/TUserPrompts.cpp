/*
 * Shows messages, questions and text inputs as modal Qt boxes on the window in Owner. Each call
 * builds its own box, waits until the user has answered and keeps nothing afterwards.
 */
#include "app/TUserPrompts.h"

#include <QInputDialog>
#include <QLineEdit>

#include "settings/LanguageFiles.h"

namespace kronvel {

void TMessageBoxPrompts::Tell(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, Owner);
  box.exec();
}

QMessageBox::StandardButton TMessageBoxPrompts::Ask(QMessageBox::Icon icon, const QString& caption,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, Owner);
  box.exec();
  // clickedButton can be null when the box is closed without a press, and standardButton then
  // gives NoButton. The answer falls to Cancel if it was offered, else to No.
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  if (pressed != QMessageBox::NoButton)
    return pressed;
  return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
}

std::optional<QString> TMessageBoxPrompts::AskText(const QString& caption, const QString& prompt,
                                                   const QString& proposed) {
  bool accepted = false;
  QString text =
      QInputDialog::getText(Owner, caption, prompt, QLineEdit::Normal, proposed, &accepted);
  // The flag alone tells a cancelled prompt from an empty text that was accepted.
  if (!accepted)
    return std::nullopt;
  return text;
}

void TellIfFailed(TUserPrompts& prompts, const TStatus& status) {
  if (status)
    return;
  prompts.Tell(QMessageBox::Warning, QString::fromStdString(LangText("str37")),
               QString::fromStdString(status.Message()));
}

}  // namespace kronvel

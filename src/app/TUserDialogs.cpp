#include "app/TUserDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace kronvel {
namespace {

const QString kMapFilter = QStringLiteral("Карта лабиринта Дарнеи (*.qrx)");

// The map file dialogs do not keep the current folder: the folder of a
// chosen file becomes the current one, where auto-saves land.
QString Chosen(const QString& path) {
  QDir::setCurrent(QFileInfo(path).absolutePath());
  return path;
}

}  // namespace

TUserDialogs::TAnswer TScreenDialogs::Question(const QString& caption, const QString& text,
                                               bool withCancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel)
    buttons |= QMessageBox::Cancel;
  const auto answer = QMessageBox::question(Owner, caption, text, buttons);
  if (answer == QMessageBox::Yes)
    return daYes;
  if (answer == QMessageBox::No)
    return daNo;
  return withCancel ? daCancel : daNo;
}

void TScreenDialogs::Message(const QString& caption, const QString& text, TIcon icon) {
  switch (icon) {
    case diInformation:
      QMessageBox::information(Owner, caption, text);
      break;
    case diQuestion:
      QMessageBox(QMessageBox::Question, caption, text, QMessageBox::Ok, Owner).exec();
      break;
    case diError:
      QMessageBox::critical(Owner, caption, text);
      break;
    case diPlain:
      QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, Owner).exec();
      break;
  }
}

std::optional<QString> TScreenDialogs::TextPrompt(const QString& caption, const QString& prompt,
                                                  const QString& text) {
  bool confirmed = false;
  const QString entered =
      QInputDialog::getText(Owner, caption, prompt, QLineEdit::Normal, text, &confirmed);
  if (!confirmed)
    return std::nullopt;
  return entered;
}

std::optional<QString> TScreenDialogs::OpenMapFile() {
  const QString path = QFileDialog::getOpenFileName(Owner, {}, QStringLiteral("."), kMapFilter);
  if (path.isEmpty())
    return std::nullopt;
  return Chosen(path);
}

std::optional<QString> TScreenDialogs::SaveMapFile(const QString& defaultName) {
  QFileDialog dialog(Owner, {}, QStringLiteral("."), kMapFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("qrx"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.selectFile(defaultName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return Chosen(dialog.selectedFiles().first());
}

}  // namespace kronvel

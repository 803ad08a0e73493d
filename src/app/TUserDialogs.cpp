#include "app/TUserDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace kronvel {
namespace {

const QString kMapFilter = QStringLiteral("Карта лабиринта Дарнеи (*.qrx)");

// The open and save dialogs: the folder and the file name they start with
// come from the map file commands.
std::optional<QString> MapFileDialog(QWidget* owner, const QString& startPath,
                                     QFileDialog::AcceptMode mode) {
  const QFileInfo start(startPath);
  QFileDialog dialog(owner, {}, start.path(), kMapFilter);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setDefaultSuffix(QStringLiteral("qrx"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  dialog.selectFile(start.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().first();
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

std::optional<QString> TScreenDialogs::OpenMapFile(const QString& startPath) {
  return MapFileDialog(Owner, startPath, QFileDialog::AcceptOpen);
}

std::optional<QString> TScreenDialogs::SaveMapFile(const QString& startPath) {
  return MapFileDialog(Owner, startPath, QFileDialog::AcceptSave);
}

}  // namespace kronvel

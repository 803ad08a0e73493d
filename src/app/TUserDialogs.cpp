/*
 * Shows the modal Qt dialogs and turns their outcome into plain values: a pressed button into a
 * TAnswer, an entered text or chosen path into an optional that is empty after a cancel. The map
 * and merge dialogs share MapFileDialog and differ in accept mode and filters, while SaveFile and
 * ChooseFolder use Qt's ready-made functions. Each dialog has Owner as its parent and holds up the
 * caller until it is closed.
 */
#include "app/TUserDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "app/QtLangText.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// The file type of a kind's map files, in the language in use.
QString MapFilter(TMapKind kind) {
  // Qt takes the pattern from the parentheses, so a translated text has to keep "(*.qrx)". The
  // pattern is the same for each kind, so the filter does not keep a castle map out of a forest
  // dialog.
  switch (kind) {
    case mkCastle:
      return LangQ("MainForm.MapFilterCastle", "Карта замка Дарнеи (*.qrx)");
    case mkForest:
      return LangQ("MainForm.MapFilterForest", "Карта леса Дарнеи (*.qrx)");
    default:
      return LangQ("MainForm.MapFilterLabyrinth", "Карта лабиринта Дарнеи (*.qrx)");
  }
}

// The open and save dialogs: the folder and the file name they start with
// come from the map file commands.
std::optional<QString> MapFileDialog(QWidget* owner, const QString& startPath,
                                     QFileDialog::AcceptMode mode, const QStringList& filters) {
  // "/maps/castle/a.qrx" opens "/maps/castle" with "a.qrx" proposed; "/maps/castle/" opens the
  // same folder with no name.
  const QFileInfo start(startPath);
  QFileDialog dialog(owner, {}, start.path());
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    // A name typed without an extension gets this one: "a" is returned as "a.qrx".
    dialog.setDefaultSuffix(QStringLiteral("qrx"));
    // The dialog returns the path of an existing file without asking, so a question before
    // overwriting is up to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  dialog.selectFile(start.fileName());
  // The list is checked as well, because first() must not be called on an empty one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

QMessageBox::Icon BoxIcon(TUserDialogs::TIcon icon) {
  switch (icon) {
    case TUserDialogs::diInformation:
      return QMessageBox::Information;
    case TUserDialogs::diQuestion:
      return QMessageBox::Question;
    case TUserDialogs::diWarning:
      return QMessageBox::Warning;
    case TUserDialogs::diError:
      return QMessageBox::Critical;
    case TUserDialogs::diPlain:
      break;
  }
  return QMessageBox::NoIcon;
}

TUserDialogs::TAnswer TScreenDialogs::Ask(const QString& caption, const QString& text,
                                          bool withCancel, TIcon icon) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel)
    buttons |= QMessageBox::Cancel;
  QMessageBox box(BoxIcon(icon), caption, text, buttons, Owner);
  box.exec();
  // With no clicked button this gives NoButton, which falls through to the last return.
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  if (pressed == QMessageBox::Yes)
    return daYes;
  if (pressed == QMessageBox::No)
    return daNo;
  // Whatever is neither Yes nor No ends as the most cautious answer on offer, so closing the box
  // never counts as consent.
  return withCancel ? daCancel : daNo;
}

void TScreenDialogs::Message(const QString& caption, const QString& text, TIcon icon) {
  QMessageBox(BoxIcon(icon), caption, text, QMessageBox::Ok, Owner).exec();
}

std::optional<QString> TScreenDialogs::TextPrompt(const QString& caption, const QString& prompt,
                                                  const QString& text) {
  // The flag tells a cancel from an empty entry: OK on an empty field returns an empty string, not
  // nullopt.
  bool confirmed = false;
  const QString entered =
      QInputDialog::getText(Owner, caption, prompt, QLineEdit::Normal, text, &confirmed);
  if (!confirmed)
    return std::nullopt;
  return entered;
}

std::optional<QString> TScreenDialogs::OpenMapFile(const QString& startPath, TMapKind kind) {
  return MapFileDialog(Owner, startPath, QFileDialog::AcceptOpen, {MapFilter(kind)});
}

std::optional<QString> TScreenDialogs::SaveMapFile(const QString& startPath, TMapKind kind) {
  return MapFileDialog(Owner, startPath, QFileDialog::AcceptSave, {MapFilter(kind)});
}

std::optional<QString> TScreenDialogs::OpenMergeFile(const QString& startPath) {
  // The second filter lets the user pick a file whose extension is neither of the two in the
  // first.
  const QStringList filters = {
      QString::fromStdString(
          LangTextOr("MainForm.MergeFilesFilter", "Файлы обмена и карты (*.mrg *.qrx)")),
      QString::fromStdString(LangTextOr("MainForm.AllFilesFilter", "Все файлы (*)"))};
  return MapFileDialog(Owner, startPath, QFileDialog::AcceptOpen, filters);
}

std::optional<QString> TScreenDialogs::SaveFile(const QString& caption, const QString& startPath,
                                                const QString& filter) {
  // Unlike MapFileDialog, this leaves Qt's own question before overwriting switched on. An empty
  // path is how Qt reports a cancel.
  const QString path = QFileDialog::getSaveFileName(Owner, caption, startPath, filter);
  if (path.isEmpty())
    return std::nullopt;
  return path;
}

std::optional<QString> TScreenDialogs::ChooseFolder(const QString& caption,
                                                    const QString& startFolder) {
  const QString folder = QFileDialog::getExistingDirectory(Owner, caption, startFolder);
  if (folder.isEmpty())
    return std::nullopt;
  return folder;
}

// Takes the interface, not TScreenDialogs, so the warning goes through whichever dialogs the
// caller uses. A successful status shows nothing, so the result of a write can be passed in
// unchecked.
void TellIfFailed(TUserDialogs& dialogs, const TStatus& status) {
  if (status)
    return;
  dialogs.Message(QString::fromStdString(LangText("str37")),
                  QString::fromStdString(status.Message()), TUserDialogs::diWarning);
}

}  // namespace kronvel

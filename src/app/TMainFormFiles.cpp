// The main window's map files: save, load, merge and the map server's
// sync, the auto-save and its note, and the close question that offers to
// save every kind changed since its last save.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>

#include "app/QtLangText.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "app/TSettingsPage.h"
#include "app/TStatusFeedback.h"
#include "app/TUserDialogs.h"
#include "map/KnownCells.h"

namespace kronvel {

// The path is read back from Files because Save() itself returns only whether a file was written;
// on false the status bar keeps what it shows.
void TMainForm::SaveButtonClick() {
  if (Files->Save())
    StatusFeedback->Saved(Files->LastWrittenPath());
}

void TMainForm::LoadButtonClick() {
  if (Files->Load())
    StatusFeedback->Loaded(Files->LastReadName());
}

void TMainForm::FileSyncItemClick() {
  MergeAndTell([this] { return Files->FileSync(); });
}

// Measures a merge by comparing the store before and after it: the known cell count and a copy of
// every map's sides are taken first, then the callback runs, then the differences are told. The
// callback must have changed the store by the time it returns. On false nothing is told.
void TMainForm::MergeAndTell(const std::function<bool()>& merge) {
  // Kept for the whole call, so that both counts and the index into sides refer to the same kind.
  const TMapKind kind = Model.Store().MapKind;
  const int known = KnownCellCount(Model.Store(), kind);
  std::vector<std::vector<TWallKind>> sides;
  for (int map = 0; map < TMapStore::MapCount(kind); ++map)
    sides.push_back(SidesOf(Model.Store(), kind, map));
  if (!merge())
    return;
  int sidesChanged = 0;
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    sidesChanged +=
        CellsWithKnownSidesChanged(Model.Store(), kind, map, sides[static_cast<std::size_t>(map)]);
  }
  // With 120 known cells before and 135 after, 15 is told, next to the number of cells whose known
  // sides changed.
  StatusFeedback->Merged(KnownCellCount(Model.Store(), kind) - known, sidesChanged);
}

void TMainForm::SyncButtonClick() {
  if (!Parts.MapServer.Connected()) {
    statusBar()->showMessage(
        LangQ("MainForm.SyncNotConnected", "Синхронизация: сервер карт не подключён"),
        TStatusFeedback::kShownMs);
    return;
  }
  Parts.MapServer.RequestMap(Model.Store().MapKind,
                             Model.Store().SelectedIndex(Model.Store().MapKind));
}

void TMainForm::AutoSaveTimerTimer() {
  // A failure is told once, and again when it changes: not at every tick.
  const TAutoSaveReport report = Files->AutoSave();
  // Told before the comparison below, so a tick that wrote a file is told even when its report
  // equals the last one.
  if (!report.Written.isEmpty())
    StatusFeedback->AutoSaved(report.Written);
  if (report == LastAutoSave)
    return;
  // Stored before the note is drawn, because ShowAutoSaveNote reads LastAutoSave and takes no
  // argument.
  LastAutoSave = report;
  ShowAutoSaveNote();
}

// The text stays empty after a plain successful save, and an empty text hides the label: that is
// how the note of an earlier failure goes away.
void TMainForm::ShowAutoSaveNote() {
  QString text;
  const QString reason = QString::fromStdString(LastAutoSave.Reason);
  switch (LastAutoSave.Kind) {
    case TAutoSaveReport::arSaved:
      // The file name is put in last: a "%1" inside it would otherwise be taken for a place to
      // fill by a later arg().
      if (!LastAutoSave.KeptFuller.isEmpty()) {
        text =
            LangQ("MainForm.AutoSaveKeptFuller",
                  "Прежний файл автосохранения знал больше клеток (%1, теперь %2) и сохранён: %3")
                .arg(LastAutoSave.KnownReplaced)
                .arg(LastAutoSave.KnownWritten)
                .arg(LastAutoSave.KeptFuller);
      }
      break;
    case TAutoSaveReport::arSavedWithoutBackup:
      text = LangQ("MainForm.AutoSaveBackupFailed",
                   "Автосохранение записано, но прежний файл не сохранён в копию: %1")
                 .arg(reason);
      break;
    case TAutoSaveReport::arFailed:
      text = LangQ("MainForm.AutoSaveFailed", "Автосохранение не удалось: %1").arg(reason);
      break;
  }
  AutoSaveNoteLabel->setText(text);
  AutoSaveNoteLabel->setToolTip(text);
  AutoSaveNoteLabel->setVisible(!text.isEmpty());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // FormClose has already run: a further close event must not ask again or repeat the teardown.
  if (Closing) {
    event->accept();
    return;
  }
  // Nothing to lose: no question.
  if (!Model.AnyChangedSinceSave()) {
    FormClose();
    event->accept();
    return;
  }
  // The kinds that changed, as their buttons name them: each gets its save dialog.
  QStringList kinds;
  for (const TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    if (Model.ChangedSinceSave(kind))
      kinds << SettingsPage->KindCaption(kind);
  }
  const QString question =
      LangQ("MainForm.MapsChangedSinceSave", "Карты изменены после последнего сохранения.") +
      QLatin1Char(' ') +
      LangQ("MainForm.ChangedKinds", "Изменены: %1.").arg(kinds.join(QStringLiteral(", "))) +
      QLatin1Char('\n') + LangQ("str20");
  const auto answer = Parts.Dialogs.Question(LangQ("str21"), question, true);
  // Cancel comes before any teardown, so the window goes on with its maps, timers and connection
  // untouched.
  if (answer == TUserDialogs::daCancel) {
    event->ignore();
    return;
  }
  // Every kind changed since its last save is offered, not only the shown one.
  if (answer == TUserDialogs::daYes) {
    // The saving has to come before FormClose, which resets the maps.
    for (const QString& path : Files->SaveChangedKinds())
      StatusFeedback->Saved(path);
  }
  FormClose();
  event->accept();
}

void TMainForm::FormClose() {
  // Set first, so that a close event arriving during the steps below is simply accepted.
  Closing = true;
  KeepWindowPlacement();
  // The timers stop before the maps are reset, so no auto-save tick runs over the emptied store.
  AutoSaveTimerObject.stop();
  StaminaTimerObject.stop();
  Parts.Windows.ReleaseNickDialog();
  ResetMaps();
  Parts.MapServer.DisconnectServer();
  Model.Apply(TMarkerListsEmptied{mkLabyrinth});
  Model.Apply(TMarkerListsEmptied{mkCastle});
}

}  // namespace kronvel

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "view/TMapModel.h"

namespace kronvel {

class TUserDialogs;

// What the last auto-save met, as the window tells it: the worst of the
// kinds it wrote.
struct TAutoSaveReport {
  enum TKind { arSaved, arSavedWithoutBackup, arFailed };
  TKind Kind = arSaved;
  std::string Reason;  // the system's words, for the two failures
  // A replaced file knew more cells than the maps written over it: the path
  // of its copy and the two counts.
  QString KeptFuller;
  int KnownReplaced = 0;
  int KnownWritten = 0;
  // Every file written, the shown kind's first.
  QStringList Written;
  bool operator==(const TAutoSaveReport&) const = default;
};

// What the start-up found in the maps folder: the files restored, and the
// messages of auto-saves that were refused.
struct TRestoredMaps {
  QStringList Files;
  QStringList Refused;
};

// "Сохранить", "Загрузить", "Файл-синхр.", "Экспорт для обмена…" and the
// auto-save: the map files through the window's dialogs. A refused file
// shows its message and changes nothing; a file read is one step of the
// history, and a save marks the kind saved.
//
// Saves start in the maps folder; a folder chosen in a save dialog becomes
// the folder of later saves. The open dialogs start where the last file was
// read from, else in the folder of saves. Auto-saves always go to the maps
// folder, wherever a dialog went. No dialog starts in, and no save goes to,
// a folder of the kernel's file systems: they fall back to the maps folder.
class TMapFileCommands {
 public:
  // `mapsFolder` is created when a save or a dialog needs it; empty: the
  // current folder.
  TMapFileCommands(TMapModel& maps, TUserDialogs& dialogs, QString mapsFolder);

  // The nick the file names carry: the one in force at start-up.
  void SetNick(std::string nick) { Nick = std::move(nick); }

  // Each is true when the maps or the file changed. Save writes the active
  // kind, or the kind given; Load asks before it replaces maps changed since
  // they were last saved (the load can be undone either way).
  bool Save();
  bool Save(TMapKind kind);
  bool Load();
  bool FileSync();
  // The close question's "Да": the save dialog of every kind changed since
  // it was last saved, one after the other; the paths written.
  QStringList SaveChangedKinds();
  // "Экспорт для обмена…": the shown kind's cell block as a merge file,
  // the form "Файл-синхр." of another player takes. The path written.
  std::optional<QString> ExportForExchange();
  // The load and the merge of a file named without the dialog (the command
  // line's, or one handed over by a second start).
  bool LoadFile(const QString& path);
  bool MergeFile(const QString& path);
  // The timer's auto-save: the shown kind and every other kind changed
  // since it was last saved, each to its auto-save file in the maps folder,
  // keeping the file it replaces in the maps folder's "backups"; no message
  // box, the window shows the report.
  TAutoSaveReport AutoSave();
  // The same for every kind changed since it was last saved, and no other:
  // for a program that has to end at once.
  TAutoSaveReport AutoSaveChangedKinds();
  // Start-up: the newest auto-save of each kind in the maps folder replaces
  // that kind's blank maps, and the kind counts as saved. An auto-save that
  // is refused gives way to the next older one.
  TRestoredMaps RestoreAutoSaves();

  // The default name of the active kind's file (or the kind's), dated today.
  std::string DefaultName(bool autoSave) const;
  std::string DefaultName(TMapKind kind, bool autoSave) const;
  // The folder-less name of the last save dialog or auto-save.
  const QString& LastName() const { return LastFileName; }
  // The whole path of the last file a save or an auto-save wrote.
  const QString& LastWrittenPath() const { return WrittenPath; }
  // The folder-less name of the last file chosen to load or merge.
  const QString& LastReadName() const { return LastOpenedName; }
  // Where the next save goes and its dialog starts.
  QString SaveFolder() const;
  // Where the next open dialog starts.
  QString ReadFolder() const;
  const QString& MapsFolder() const { return MapsFolderPath; }
  // A new maps folder (empty: the current folder): the next save and dialog
  // go there, whatever folder a dialog chose before.
  void SetMapsFolder(QString mapsFolder);

 private:
  void ShowError(const std::string& message) const;
  // The usable folder of a chosen file; empty for one of the kernel's.
  static QString FolderOfChosen(const QString& path);
  std::optional<QString> ChooseFileToRead(bool merge);
  bool MayReplaceChangedMaps(const QString& path) const;
  bool ReplaceAsked(const QString& path) const;
  TAutoSaveReport AutoSaveKinds(bool withShownKind);
  // Reads the chosen file and hands it to the model as `Change`.
  template <class Change>
  bool ReadChosenFile();
  template <class Change>
  bool ReadFile(const QString& path);

  TMapModel& Maps;
  TUserDialogs& Dialogs;
  QString MapsFolderPath;
  QString ChosenFolder;  // of the last save dialog; empty: the maps folder
  QString OpenedFolder;  // of the last file read; empty: the folder of saves
  QString ExportFolder;  // of the last export; empty: the folder of saves
  std::string Nick;
  QString LastFileName;
  QString WrittenPath;
  QString LastOpenedName;  // the open dialog's file name between uses
};

}  // namespace kronvel

#pragma once

#include <QString>
#include <string>

#include "view/TMapModel.h"

namespace kronvel {

class TUserDialogs;

// What the last auto-save met, as the window tells it.
struct TAutoSaveReport {
  enum TKind { arSaved, arSavedWithoutBackup, arFailed };
  TKind Kind = arSaved;
  std::string Reason;  // the system's words, for the two failures
  bool operator==(const TAutoSaveReport&) const = default;
};

// "Сохранить", "Загрузить", "Файл-синхр." and the auto-save: the map files
// of the active kind through the window's dialogs. A refused file shows its
// message and changes nothing; a file read is one step of the history, and
// a save marks the kind saved.
//
// Saves start in the maps folder; a folder chosen in the save or open dialog
// becomes the folder of later saves and dialogs. No dialog starts in, and no
// save goes to, a folder of the kernel's file systems: they fall back to the
// maps folder.
class TMapFileCommands {
 public:
  // `mapsFolder` is created when a save or a dialog needs it; empty: the
  // current folder.
  TMapFileCommands(TMapModel& maps, TUserDialogs& dialogs, QString mapsFolder);

  // The nick the file names carry: the one in force at start-up.
  void SetNick(std::string nick) { Nick = std::move(nick); }

  // Each is true when the maps or the file changed.
  bool Save();
  bool Load();
  bool FileSync();
  // The load and the merge of a file named without the dialog (the command
  // line's, or one handed over by a second start).
  bool LoadFile(const QString& path);
  bool MergeFile(const QString& path);
  // Writes the auto-save file into the folder of saves, keeping the file it
  // replaces in the maps folder's "backups"; no message box, the window
  // shows the report.
  TAutoSaveReport AutoSave();

  // The default name of the active kind's file, dated today.
  std::string DefaultName(bool autoSave) const;
  // The folder-less name of the last save dialog or auto-save.
  const QString& LastName() const { return LastFileName; }
  // The whole path of the last file a save or an auto-save wrote.
  const QString& LastWrittenPath() const { return WrittenPath; }
  // The folder-less name of the last file chosen to load or merge.
  const QString& LastReadName() const { return LastOpenedName; }
  // Where the next save goes and the next dialog starts.
  QString SaveFolder() const;
  const QString& MapsFolder() const { return MapsFolderPath; }
  // A new maps folder (empty: the current folder): the next save and dialog
  // go there, whatever folder a dialog chose before.
  void SetMapsFolder(QString mapsFolder);

 private:
  void ShowError(const std::string& message) const;
  void Chosen(const QString& path);
  std::optional<QString> ChooseFileToRead();
  // Reads the chosen file and hands it to the model as `Change`.
  template <class Change>
  bool ReadChosenFile();
  template <class Change>
  bool ReadFile(const QString& path);

  TMapModel& Maps;
  TUserDialogs& Dialogs;
  QString MapsFolderPath;
  QString ChosenFolder;  // empty: the maps folder
  std::string Nick;
  QString LastFileName;
  QString WrittenPath;
  QString LastOpenedName;  // the open dialog's file name between uses
};

}  // namespace kronvel

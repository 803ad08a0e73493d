#pragma once

#include <QString>
#include <string>

#include "map/TMapStore.h"

namespace kronvel {

class TUserDialogs;

// "Сохранить", "Загрузить", "Файл-синхр." and the auto-save: the map files
// of the active kind through the window's dialogs. A refused file shows its
// message and changes nothing.
class TMapFileCommands {
 public:
  TMapFileCommands(TMapStore& store, TUserDialogs& dialogs, std::string nick)
      : Store(store), Dialogs(dialogs), Nick(std::move(nick)) {}

  // The nick the file names carry, when it was entered or changed.
  void SetNick(std::string nick) { Nick = std::move(nick); }

  // Each is true when the maps or the file changed.
  bool Save();
  bool Load();
  bool FileSync();
  // Writes the auto-save file into the current folder; a failure is shown
  // with the full path it tried, at every failing call.
  bool AutoSave();

  // The default name of the active kind's file, dated today.
  std::string DefaultName(bool autoSave) const;
  // The folder-less name of the last save dialog or auto-save.
  const QString& LastName() const { return LastFileName; }

 private:
  void ShowError(const std::string& message) const;

  TMapStore& Store;
  TUserDialogs& Dialogs;
  std::string Nick;
  QString LastFileName;
};

}  // namespace kronvel

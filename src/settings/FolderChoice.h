#pragma once

#include <string>

#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"

namespace kronvel {

// What a folder typed for the program's files (the maps, the favourites)
// comes to.
enum class TFolderVerdict {
  fvAccepted,
  fvNotAbsolute,   // a relative path, whose meaning depends on the start folder
  fvSystemFolder,  // a folder of the kernel's file systems
  fvNotCreated,    // missing and cannot be created, or not a folder
  fvNotWritable,   // a folder the user cannot write into
  fvNotStorable,   // characters data.ini (Windows-1251) cannot keep
};
struct TFolderCheck {
  TFolderVerdict Verdict = TFolderVerdict::fvAccepted;
  // The system's words, for fvNotCreated and fvNotWritable; the characters
  // without a Windows-1251 form, for fvNotStorable.
  std::string Reason;
};

// Checks a folder the user names; spaces around it are dropped. A folder
// whose name data.ini could not keep as it is is refused before anything is
// created: read back it would name another folder. A missing
// folder is created (new parts readable only by the user), since only that
// tells whether it can be. Empty stands for the program's own folder and is
// accepted.
TFolderCheck CheckFolderChoice(const std::string& folder);

// The folder a folder key names; the default folder when the key is absent
// or empty, or names a relative path or a folder of the kernel's.
std::string FolderSetting(const TIniFile& file, const TTextKey& key,
                          const std::string& defaultFolder);

}  // namespace kronvel

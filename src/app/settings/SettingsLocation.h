#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"

namespace kronvel {

// What decides where data.ini, the language folder and the mob name file are.
struct TLocationInputs {
  std::string ExecutableFolder;
  bool ExecutableFolderWritable = false;
  // Where an installed program keeps its read-only data (Lang/, mobs.txt).
  std::string InstalledDataFolder;
  // The --settings PATH of the command line.
  std::optional<std::string> SettingsOption;
  // $XDG_CONFIG_HOME and $HOME; empty when unset.
  std::string ConfigHome;
  std::string Home;
};

struct TDataLocations {
  std::string SettingsFile;
  std::string LangFolder;
  std::string MobFile;
  // The user's own folder of the program (the password key file lives here).
  std::string UserConfigFolder;
  // The password key of desktops without a keyring, in that folder.
  std::string KeyFile;
  // data.ini lies beside the executable.
  bool Portable = false;
};

// data.ini beside the executable when that folder is writable (a portable
// install), otherwise in the user's configuration folder; --settings names
// another file. Lang/ and mobs.txt beside the executable when they are there,
// otherwise in the installed data folder.
TDataLocations ResolveDataLocations(const TLocationInputs& inputs);

// The inputs of this process: environment and folder rights.
TLocationInputs LocationInputsOfProcess(const std::string& executableFolder,
                                        const std::string& installedDataFolder,
                                        std::optional<std::string> settingsOption);

// The PATH of "--settings PATH" or "--settings=PATH"; nothing when the option
// is not given; an error when it has no path.
TResult<std::optional<std::string>> SettingsOptionOf(const std::vector<std::string>& arguments);

// Creates a folder and its parents that are missing, new ones readable only
// by the user.
TStatus EnsurePrivateFolder(const std::string& folder);

}  // namespace kronvel

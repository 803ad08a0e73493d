#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/Result.h"

namespace kronvel {

// What decides where data.ini, the language folder and the mob name file are.
struct TLocationInputs {
  std::string ExecutableFolder;
  // Where an installed program keeps its read-only data (Lang/, mobs.txt).
  std::string InstalledDataFolder;
  // The --settings PATH of the command line.
  std::optional<std::string> SettingsOption;
  // $XDG_CONFIG_HOME, $XDG_DATA_HOME and $HOME; empty when unset.
  std::string ConfigHome;
  std::string DataHome;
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
  // Where map files, auto-saves and their backups go first.
  std::string MapsFolder;
  // data.ini lies beside the executable (a portable copy).
  bool Portable = false;
};

// data.ini beside the executable only when one is already there (a portable
// copy the user made on purpose, or one an earlier version left beside a
// build), otherwise in the user's configuration folder; --settings names
// another file. The program never puts a new data.ini into its own folder,
// writable or not. Lang/ and mobs.txt beside the executable when they are there,
// otherwise in the installed data folder. The maps folder is the user's data
// folder's "kronvel/maps". With --settings the program keeps its files
// together in that file's folder: the key file and the maps folder are there.
TDataLocations ResolveDataLocations(const TLocationInputs& inputs);

// The folder of the program's read-only data (Lang/, mobs.txt, help/): the
// "share/kronvel" of the prefix the program is installed in when it holds
// the language files (any prefix, also one moved elsewhere), else the
// source tree's data folder of a build, else the folder of the prefix the
// build was configured for.
std::string ReadOnlyDataFolderFor(const std::string& executableFolder,
                                  const std::string& sourceDataFolder,
                                  const std::string& configuredShareFolder);

// The inputs of this process: environment and folder rights.
TLocationInputs LocationInputsOfProcess(const std::string& executableFolder,
                                        const std::string& installedDataFolder,
                                        std::optional<std::string> settingsOption);

// The folders of the desktop's own file locations ($XDG_CONFIG_HOME and the
// like) that keep every file the program's libraries write (the toolkit's
// settings and caches, the browser engine's profile) in the folder of the
// settings file given with --settings: each variable with its value.
struct TEnvironmentValue {
  std::string Name;
  std::string Value;
};
std::vector<TEnvironmentValue> FolderEnvironmentBeside(const std::string& settingsFile);

// The PATH of "--settings PATH" or "--settings=PATH"; nothing when the option
// is not given; an error when it has no path.
TResult<std::optional<std::string>> SettingsOptionOf(const std::vector<std::string>& arguments);

}  // namespace kronvel

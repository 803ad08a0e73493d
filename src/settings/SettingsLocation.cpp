/*
 * Works out where the settings, key, maps, language and mob files lie. SettingsOptionOf takes the
 * path from the arguments, LocationInputsOfProcess makes it absolute and adds the environment's
 * values, and ResolveDataLocations turns those inputs into paths. The disk is asked whether a path
 * exists, but no file or folder is created, so a returned path may name something that is not
 * there yet.
 */
#include "settings/SettingsLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/FileIo.h"

namespace kronvel {
namespace {

constexpr const char* kSettingsFileName = "data.ini";
constexpr const char* kLangFolderName = "Lang";
constexpr const char* kMobFileName = "mobs.txt";
constexpr const char* kProgramFolderName = "kronvel";
constexpr const char* kKeyFileName = "password.key";
constexpr const char* kSettingsOption = "--settings";
constexpr const char* kMapsFolderName = "maps";
// Beside a --settings file: the folder of the desktop locations the
// libraries write to.
constexpr const char* kLibraryFilesFolderName = "qt";

// The error_code overload does not throw for a path that cannot be examined; such a path counts as
// missing.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::string BesideOrInstalled(const TLocationInputs& inputs, const std::string& name) {
  const std::string beside = JoinPath(inputs.ExecutableFolder, name);
  if (Exists(beside) || inputs.InstalledDataFolder.empty())
    return beside;
  return JoinPath(inputs.InstalledDataFolder, name);
}

}  // namespace

// The first candidate that holds Lang wins; the last is returned unchecked. For an executable in
// /opt/k/bin the first is /opt/k/share/kronvel, the ".." being removed from the text without
// resolving links.
std::string ReadOnlyDataFolderFor(const std::string& executableFolder,
                                  const std::string& sourceDataFolder,
                                  const std::string& configuredShareFolder) {
  const std::string prefixShare = JoinPath(executableFolder, "../share/kronvel");
  if (!executableFolder.empty() && Exists(JoinPath(prefixShare, "Lang")))
    return std::filesystem::path(prefixShare).lexically_normal().string();
  if (!sourceDataFolder.empty() && Exists(JoinPath(sourceDataFolder, "Lang")))
    return sourceDataFolder;
  return configuredShareFolder;
}

namespace {

std::string UserConfigFolderOf(const TLocationInputs& inputs) {
  // A relative $XDG_CONFIG_HOME is invalid and ignored.
  if (!inputs.ConfigHome.empty() && inputs.ConfigHome.front() == '/') {
    return JoinPath(inputs.ConfigHome, kProgramFolderName);
  }
  return JoinPath(JoinPath(inputs.Home, ".config"), kProgramFolderName);
}

// Resolved against the working folder of this moment: started in /home/user, "a/../my.ini" becomes
// /home/user/my.ini. On failure the path comes back as given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// A relative $XDG_DATA_HOME is invalid and ignored, as the configuration's.
std::string MapsFolderOf(const TLocationInputs& inputs) {
  // Tested first, so with --settings neither $XDG_DATA_HOME nor $HOME affects the maps folder.
  if (inputs.SettingsOption)
    return JoinPath(FolderOf(*inputs.SettingsOption), kMapsFolderName);
  const std::string dataHome = !inputs.DataHome.empty() && inputs.DataHome.front() == '/'
                                   ? inputs.DataHome
                                   : JoinPath(inputs.Home, ".local/share");
  return JoinPath(JoinPath(dataHome, kProgramFolderName), kMapsFolderName);
}

std::string Environment(const char* name) {
  // getenv gives null for an unset variable, which must not reach the std::string constructor;
  // unset and empty look the same to callers.
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

TDataLocations ResolveDataLocations(const TLocationInputs& inputs) {
  TDataLocations locations;
  locations.UserConfigFolder = UserConfigFolderOf(inputs);
  // With --settings the key moves beside that file, while UserConfigFolder still names the user's
  // own folder.
  locations.KeyFile = JoinPath(
      inputs.SettingsOption ? FolderOf(*inputs.SettingsOption) : locations.UserConfigFolder,
      kKeyFileName);
  locations.MapsFolder = MapsFolderOf(inputs);
  const std::string besideExecutable = JoinPath(inputs.ExecutableFolder, kSettingsFileName);
  // A portable copy changes SettingsFile alone: its key and maps stay in the user's folders. With
  // --settings this is false even when a data.ini lies beside the executable.
  locations.Portable =
      !inputs.SettingsOption && !inputs.ExecutableFolder.empty() && Exists(besideExecutable);
  if (inputs.SettingsOption) {
    locations.SettingsFile = *inputs.SettingsOption;
  } else if (locations.Portable) {
    locations.SettingsFile = besideExecutable;
  } else {
    locations.SettingsFile = JoinPath(locations.UserConfigFolder, kSettingsFileName);
  }
  locations.LangFolder = BesideOrInstalled(inputs, kLangFolderName);
  locations.MobFile = BesideOrInstalled(inputs, kMobFileName);
  return locations;
}

TLocationInputs LocationInputsOfProcess(const std::string& executableFolder,
                                        const std::string& installedDataFolder,
                                        std::optional<std::string> settingsOption) {
  TLocationInputs inputs;
  inputs.ExecutableFolder = executableFolder;
  inputs.InstalledDataFolder = installedDataFolder;
  // Made absolute here because the key and maps folders are derived from it; a later change of
  // working folder then moves none of them.
  if (settingsOption)
    inputs.SettingsOption = Absolute(*settingsOption);
  inputs.ConfigHome = Environment("XDG_CONFIG_HOME");
  inputs.DataHome = Environment("XDG_DATA_HOME");
  inputs.Home = Environment("HOME");
  return inputs;
}

// For /home/user/k/my.ini, XDG_CONFIG_HOME gets /home/user/k/qt/config. The pairs are returned,
// not set. Once they are set, LocationInputsOfProcess reads them too, and UserConfigFolder then
// comes out under qt/config.
std::vector<TEnvironmentValue> FolderEnvironmentBeside(const std::string& settingsFile) {
  const std::string folder = JoinPath(FolderOf(Absolute(settingsFile)), kLibraryFilesFolderName);
  return {{"XDG_CONFIG_HOME", JoinPath(folder, "config")},
          {"XDG_DATA_HOME", JoinPath(folder, "data")},
          {"XDG_CACHE_HOME", JoinPath(folder, "cache")},
          {"XDG_STATE_HOME", JoinPath(folder, "state")}};
}

// When the option is repeated the last path wins, but one occurrence without a path fails the
// whole call. Other arguments are passed over, "--settingsX" among them.
TResult<std::optional<std::string>> SettingsOptionOf(const std::vector<std::string>& arguments) {
  const std::string prefix = std::string(kSettingsOption) + "=";
  std::optional<std::string> path;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == kSettingsOption) {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        return TError{"The option --settings needs the path of a settings file."};
      }
      // Stepping past the value keeps it from being read as an option: "--settings --settings=a"
      // gives the path "--settings=a".
      path = arguments[++i];
    } else if (argument.rfind(prefix, 0) == 0) {
      if (argument.size() == prefix.size()) {
        return TError{"The option --settings needs the path of a settings file."};
      }
      // Everything after the first "=" is the path, so "--settings=a=b" gives "a=b".
      path = argument.substr(prefix.size());
    }
  }
  return path;
}

}  // namespace kronvel

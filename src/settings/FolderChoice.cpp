#include "settings/FolderChoice.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/CodePage1251.h"
#include "core/FileIo.h"

namespace kronvel {
namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

TFolderCheck CheckFolderChoice(const std::string& typed) {
  const std::string folder = Trimmed(typed);
  if (folder.empty())
    return {};
  if (folder.front() != '/')
    return {TFolderVerdict::fvNotAbsolute, {}};
  if (std::string missing = Utf8WithoutCp1251(folder); !missing.empty())
    return {TFolderVerdict::fvNotStorable, std::move(missing)};
  // Nothing is created in the kernel's folders: checked before and, through
  // any link just made reachable, after.
  if (IsSystemFolder(folder))
    return {TFolderVerdict::fvSystemFolder, {}};
  if (const TStatus created = EnsurePrivateFolder(folder); !created)
    return {TFolderVerdict::fvNotCreated, created.Message()};
  if (IsSystemFolder(folder))
    return {TFolderVerdict::fvSystemFolder, {}};
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return {TFolderVerdict::fvNotWritable, std::strerror(errno)};
  return {};
}

std::string FolderSetting(const TIniFile& file, const TTextKey& key,
                          const std::string& defaultFolder) {
  // A hand-made value that is relative or in the kernel's folders is not
  // followed.
  const std::string folder = Trimmed(ReadSetting(file, key));
  if (folder.empty() || folder.front() != '/' || IsSystemFolder(folder))
    return defaultFolder;
  return folder;
}

}  // namespace kronvel

#include "map/MapBackups.h"

#include <sys/stat.h>

#include <ctime>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/FileIo.h"
#include "map/KnownCells.h"
#include "map/MapFile.h"

namespace kronvel {
namespace {

// "YYYY-MM-DD_hh-mm-ss_": digits with "-" and "_" where the pattern has them.
constexpr std::string_view kStampPattern = "0000-00-00_00-00-00_";
// After the stamp: a copy of a file that knew more than the maps that
// replaced it.
constexpr std::string_view kKeptMark = "kept_";

// A "0" in the pattern stands for any digit. Ranges are not checked, so month 99 passes, but a
// name must follow the stamp.
bool HasStamp(std::string_view fileName) {
  if (fileName.size() <= kStampPattern.size())
    return false;
  for (std::size_t i = 0; i < kStampPattern.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(fileName[i])) != 0;
    if (kStampPattern[i] == '0' ? !digit : fileName[i] != kStampPattern[i])
      return false;
  }
  return true;
}

struct TBackupCopy {
  std::filesystem::path Path;
  timespec Written{};
  bool Future = false;  // written after now, by the clock as it stands
};

// Newest first by the time each copy was written; copies written in the
// future come after all others, so that a wrong clock or copies stamped by
// hand never push the newest copies out.
bool CountsBefore(const TBackupCopy& left, const TBackupCopy& right) {
  if (left.Future != right.Future)
    return !left.Future;
  if (left.Written.tv_sec != right.Written.tv_sec)
    return left.Written.tv_sec > right.Written.tv_sec;
  if (left.Written.tv_nsec != right.Written.tv_nsec)
    return left.Written.tv_nsec > right.Written.tv_nsec;
  return left.Path.filename() > right.Path.filename();
}

// Keeps the copy just made and the newest others, `keep` in all.
void RemoveOldestBackups(const std::string& backupFolder, TMapKind kind, const std::string& made,
                         std::size_t keep) {
  namespace fs = std::filesystem;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::error_code error;
  std::vector<TBackupCopy> backups;
  for (const fs::directory_entry& entry : fs::directory_iterator(backupFolder, error)) {
    struct stat status {};
    if (entry.path().string() == made || entry.is_symlink(error) ||
        !IsAutoSaveBackupOf(entry.path().filename().string(), kind) ||
        ::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      continue;
    const bool future =
        status.st_mtim.tv_sec > now.tv_sec ||
        (status.st_mtim.tv_sec == now.tv_sec && status.st_mtim.tv_nsec > now.tv_nsec);
    backups.push_back({entry.path(), status.st_mtim, future});
  }
  const std::size_t others = keep > 0 ? keep - 1 : 0;
  if (backups.size() <= others)
    return;
  std::sort(backups.begin(), backups.end(), CountsBefore);
  for (std::size_t i = others; i < backups.size(); ++i)
    fs::remove(backups[i].Path, error);
}

// The known cells of a map file of the kind; nothing when it is none.
std::optional<int> KnownCellsOfFile(TMapKind kind, const std::vector<std::uint8_t>& image) {
  if (!CheckMapFileLayout(kind, image))
    return std::nullopt;
  const std::unique_ptr<TMapStore> file = TMapStore::Create();
  if (!LoadMapImage(*file, kind, image, ""))
    return std::nullopt;
  return KnownCellCount(*file, kind);
}

// Keeps the file the auto-save replaces, unless there is none or it holds
// the new image already. A file that knows more cells than the new image is
// kept apart from the dated copies that come and go.
TStatus KeepReplacedFile(const std::string& target, const std::vector<std::uint8_t>& image,
                         const std::string& backupFolder, TMapKind kind, std::size_t keep,
                         TAutoSaveResult& result) {
  // No file, or none that a save could replace: nothing to keep; the save
  // itself tells what is wrong.
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return TStatus::Success();
  const auto previous = ReadWholeFile(target, kMapFileMaxBytes);
  if (!previous)
    return previous.Error();
  if (*previous == image)
    return TStatus::Success();
  const std::optional<int> knownBefore = KnownCellsOfFile(kind, *previous);
  const bool fuller = knownBefore && *knownBefore > result.KnownWritten;
  if (fuller)
    result.KnownReplaced = *knownBefore;
  if (TStatus folder = EnsurePrivateFolder(backupFolder); !folder)
    return folder;
  const std::string name = FileNameOf(target);
  const std::string copy = JoinPath(backupFolder, fuller ? KeptCopyName(name, status.st_mtime)
                                                         : BackupName(name, status.st_mtime));
  if (TStatus written = WriteFileAtomically(copy, *previous); !written)
    return written;
  if (fuller)
    result.KeptFuller = copy;
  else
    RemoveOldestBackups(backupFolder, kind, copy, keep);
  return TStatus::Success();
}

}  // namespace

std::string BackupName(std::string_view fileName, std::time_t written) {
  std::tm local{};
  ::localtime_r(&written, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S_", &local);
  return stamp + std::string(fileName);
}

std::string KeptCopyName(std::string_view fileName, std::time_t written) {
  return BackupName(std::string(kKeptMark) + std::string(fileName), written);
}

bool IsAutoSaveOf(std::string_view fileName, TMapKind kind) {
  if (!fileName.ends_with(MapFileSuffix(kind, true)))
    return false;
  // A forest's auto-save name ends like a labyrinth's, and more.
  return kind != mkLabyrinth || !fileName.ends_with(MapFileSuffix(mkForest, true));
}

bool IsAutoSaveBackupOf(std::string_view fileName, TMapKind kind) {
  return HasStamp(fileName) && !fileName.substr(kStampPattern.size()).starts_with(kKeptMark) &&
         IsAutoSaveOf(fileName, kind);
}

TAutoSaveResult WriteAutoSave(TMapStore& store, TMapKind kind, const std::string& target,
                              const std::string& backupFolder, std::size_t keep) {
  const std::vector<std::uint8_t> image = BuildMapFileImage(store, kind);
  TAutoSaveResult result;
  result.KnownWritten = KnownCellCount(store, kind);
  result.BackedUp = KeepReplacedFile(target, image, backupFolder, kind, keep, result);
  // A file that knows more than the maps is never replaced before it is kept.
  if (result.KnownReplaced > 0 && result.KeptFuller.empty()) {
    result.Saved = TError{"The auto-save did not replace \"" + target + "\": it knows " +
                          std::to_string(result.KnownReplaced) + " cells, the maps " +
                          std::to_string(result.KnownWritten) +
                          ", and no copy of it could be kept. " + result.BackedUp.Message()};
    return result;
  }
  result.Saved = WriteFileAtomically(target, image);
  return result;
}

}  // namespace kronvel

#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "map/TMapStore.h"

namespace kronvel {

// How many dated copies of a kind's auto-saves the backup folder keeps.
constexpr std::size_t kAutoSaveBackups = 20;

// The dated copy of a file: the time the file was last written, local time
// "YYYY-MM-DD_hh-mm-ss", "_" and the file's name. Names sort by that time.
std::string BackupName(std::string_view fileName, std::time_t written);

// The copy of a file that knew more cells than the maps that replaced it:
// the dated name with "kept_" after the stamp. The pruning of the dated
// copies leaves these alone.
std::string KeptCopyName(std::string_view fileName, std::time_t written);

// Whether a file name is that of an auto-save of the kind, of any day and
// nick.
bool IsAutoSaveOf(std::string_view fileName, TMapKind kind);

// Whether a file of the backup folder is a dated copy of an auto-save of
// the kind, one of those the pruning counts.
bool IsAutoSaveBackupOf(std::string_view fileName, TMapKind kind);

// What an auto-save did: whether the file was written, and whether the file
// it replaced was kept as a copy.
struct TAutoSaveResult {
  TStatus Saved;
  TStatus BackedUp;
  // The known cells of the kind written, and of the replaced file when it
  // knew more (0 when it did not); then the path of its kept copy.
  int KnownWritten = 0;
  int KnownReplaced = 0;
  std::string KeptFuller;
};

// Writes the kind's map file to target. The file it replaces is first kept
// as a dated copy in backupFolder (created when needed) unless it holds the
// same bytes already. A replaced file that knows more cells of the kind
// than the maps is kept under its KeptCopyName, and without that copy it is
// not replaced at all; of the kind's copies there the new one and the newest
// others stay, `keep` in all. Copies are told old and new by the time they
// were written, not by their names; one written in the future (by a clock
// set wrong, or by hand) stays but counts as the oldest. A copy that cannot
// be made does not stop the save.
TAutoSaveResult WriteAutoSave(TMapStore& store, TMapKind kind, const std::string& target,
                              const std::string& backupFolder, std::size_t keep = kAutoSaveBackups);

}  // namespace kronvel

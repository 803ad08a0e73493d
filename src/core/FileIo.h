#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"

namespace kronvel {

// Whether a symbolic link at a path read is followed to the file it names,
// or refused like any other path that is not a regular file.
enum class TLinkUse : std::uint8_t { Follow, Refuse };

// Refuses a path that is not a regular file (a folder, a named pipe, a
// device, a socket), looked at without opening it: opening a pipe or a
// device can wait for ever or act on the device.
TStatus CheckRegularFile(const std::string& path, TLinkUse links = TLinkUse::Follow);

// Reads a whole regular file. Anything else, and files larger than
// maxBytes, are refused unread.
TResult<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                 TLinkUse links = TLinkUse::Follow);

// The file a save to path replaces: path itself, or, through symbolic links,
// the file they name (which need not exist yet). Refused when that is a
// folder, a device, a named pipe or a socket.
TResult<std::string> SaveTargetOf(const std::string& path);

// Replaces the file at path with bytes, or leaves it as it was: the bytes go
// to a temporary file beside the target, which is flushed to disk and then
// renamed over it. A symbolic link at path stays and the file it names is
// replaced. A new file gets the usual permissions (0666 less the umask), a
// replaced one keeps its own. Temporary files that an interrupted save of the
// same target left behind (unlocked and unchanged for a minute) are removed
// first.
TStatus WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
TStatus WriteFileAtomically(const std::string& path, const std::string& bytes);

// Who may read a file written: as WriteFileAtomically keeps it, or the user
// alone (0600, also for a file that was readable by others before).
enum class TFileAccess : std::uint8_t { Usual, OwnerOnly };
TStatus WriteFileAtomically(const std::string& path, const std::string& bytes, TFileAccess access);

// The folder part of path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// The part of path after its last "/".
std::string FileNameOf(const std::string& path);
// name inside folder, with one "/" between them; name alone for no folder.
std::string JoinPath(const std::string& folder, const std::string& name);

// Writes all size bytes to an open descriptor, going on after interrupted
// and partial writes; false when the descriptor refuses them.
bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size);

// Creates a folder and its parents that are missing, new ones readable only
// by the user.
TStatus EnsurePrivateFolder(const std::string& folder);

// A temporary file beside target for a write in progress, created new and
// locked until its descriptor is closed, named as IsTemporaryFileOf tells.
// The temporary files an interrupted write of the same target left behind
// are removed first: those nobody holds locked that were not changed within
// the last minute, so that the fresh file of another program's save, not
// yet locked, stays. The open descriptor and the file's path, or an error
// that names target.
struct TTemporaryFile {
  int Descriptor = -1;
  std::string Path;
};
TResult<TTemporaryFile> CreateTemporaryFileFor(const std::string& target);

// Whether fileName is a temporary file of a save of the file targetName in
// the same folder: "." targetName ".kronvel-" and six characters.
bool IsTemporaryFileOf(const std::string& fileName, const std::string& targetName);

// Folders of the kernel's own file systems (/proc, /sys, /dev), where no map
// file belongs and whose files may block or act when they are read. A
// folder yet to be made counts by where making it would put it.
bool IsSystemFolder(const std::string& folder);

}  // namespace kronvel

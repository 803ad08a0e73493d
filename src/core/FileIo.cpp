#include "core/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace kronvel {
namespace {

// A save's temporary file: "." NAME kTemporaryMark and mkstemp's six characters.
constexpr const char* kTemporaryMark = ".kronvel-";
constexpr std::size_t kTemporaryRandomChars = 6;
// A temporary file changed more recently than this may belong to a save that
// has created it and not yet locked it.
constexpr long long kFreshTemporarySeconds = 60;
// As many symbolic links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

std::string SystemReason(int error) {
  return std::strerror(error);
}

// What a path that is not a regular file is, for the messages.
std::string NotRegularReason(mode_t mode) {
  const char* kind = "not a regular file";
  if (S_ISDIR(mode))
    kind = "a folder";
  else if (S_ISFIFO(mode))
    kind = "a named pipe";
  else if (S_ISCHR(mode) || S_ISBLK(mode))
    kind = "a device";
  else if (S_ISSOCK(mode))
    kind = "a socket";
  else if (S_ISLNK(mode))
    kind = "a symbolic link";
  return std::string("It is ") + kind + ", not a regular file.";
}

TError CannotOpen(const std::string& path, const std::string& reason) {
  return TError{"Cannot open file \"" + path + "\". " + reason};
}

TError CannotCreate(const std::string& path, const std::string& reason) {
  return TError{"Cannot create file \"" + path + "\". " + reason};
}

struct TDescriptor {
  explicit TDescriptor(int value) : Value(value) {}
  ~TDescriptor() {
    if (Value >= 0)
      ::close(Value);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Value;
};

mode_t NewFileMode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0)
    return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether the file was changed less than kFreshTemporarySeconds ago by the
// clock as it stands (either way, should the clock have been set back).
bool ChangedJustNow(const struct stat& status) {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
    return true;
  // Whole seconds first: a time far off either way would overflow in the
  // difference or in nanoseconds.
  const long long changed = status.st_mtim.tv_sec;
  if (changed < now.tv_sec - kFreshTemporarySeconds ||
      changed > now.tv_sec + kFreshTemporarySeconds)
    return false;
  const long long nanoseconds =
      (now.tv_sec - changed) * 1'000'000'000LL + (now.tv_nsec - status.st_mtim.tv_nsec);
  const long long limit = kFreshTemporarySeconds * 1'000'000'000LL;
  return nanoseconds > -limit && nanoseconds < limit;
}

// A temporary file is stale when no save holds its lock: the save that made
// it ended without renaming it. A save locks its file just after creating
// it, so one changed within the last minute is left to its save, which may
// not have locked it yet. Only the user's own regular files are taken.
void RemoveIfStale(const std::string& path) {
  TDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.Value < 0)
    return;
  struct stat status {};
  if (::fstat(file.Value, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
    return;
  if (ChangedJustNow(status))
    return;
  if (::flock(file.Value, LOCK_EX | LOCK_NB) != 0)
    return;  // a save is writing it
  ::unlink(path.c_str());
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string name = FileNameOf(target);
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
  if (!entries)
    return;
  while (const dirent* entry = ::readdir(entries.get())) {
    if (IsTemporaryFileOf(entry->d_name, name))
      RemoveIfStale(JoinPath(folder, entry->d_name));
  }
}

void SyncFolder(const std::string& folder) {
  TDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.Value >= 0)
    ::fsync(descriptor.Value);
}

TStatus WriteBytesAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                             TFileAccess access) {
  const TResult<std::string> target = SaveTargetOf(path);
  if (!target)
    return target.Error();
  TResult<TTemporaryFile> temporary = CreateTemporaryFileFor(*target);
  if (!temporary)
    return CannotCreate(path, temporary.Message());
  TDescriptor descriptor(temporary->Descriptor);
  // The file stays locked until it is renamed into place.
  const mode_t mode = access == TFileAccess::OwnerOnly ? 0600 : NewFileMode(*target);
  const bool written = ::fchmod(descriptor.Value, mode) == 0 &&
                       WriteAll(descriptor.Value, data, size) && ::fsync(descriptor.Value) == 0 &&
                       ::rename(temporary->Path.c_str(), target->c_str()) == 0;
  if (!written) {
    const int error = errno;
    ::unlink(temporary->Path.c_str());
    return CannotCreate(path, SystemReason(error));
  }
  // The rename itself reaches the disk with the folder.
  SyncFolder(FolderOf(*target));
  return TStatus::Success();
}

bool UnderFolder(const std::string& path, const std::string& folder) {
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

// Where a folder path leads, as the kernel and the making of its missing
// parts find it: each part that exists is followed through its links and
// "..", a missing one is taken as written (it would be made there), and a
// ".." after it goes back out of it. Path: the folder; Existing: the deepest
// folder on the way that exists.
struct TFolderFound {
  std::string Path;
  std::string Existing;
};

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                        std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

TFolderFound FindFolder(const std::string& folder) {
  TFolderFound found;
  found.Path = RealPath(folder.empty() || folder.front() != '/' ? "." : "/");
  found.Existing = found.Path;
  int missingParts = 0;  // at the end of Path
  std::size_t position = 0;
  while (position < folder.size()) {
    const std::size_t end = std::min(folder.find('/', position), folder.size());
    const std::string part = folder.substr(position, end - position);
    position = end + 1;
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      found.Path = FolderOf(found.Path);
      if (missingParts > 0)
        --missingParts;
      else
        found.Existing = found.Path;
      continue;
    }
    const std::string next = JoinPath(found.Path, part);
    const std::string real = missingParts > 0 ? std::string() : RealPath(next);
    if (real.empty()) {
      found.Path = next;
      ++missingParts;
    } else {
      found.Path = real;
      found.Existing = real;
    }
  }
  return found;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

TResult<TTemporaryFile> CreateTemporaryFileFor(const std::string& target) {
  RemoveStaleTemporaries(target);
  TTemporaryFile temporary;
  temporary.Path = JoinPath(FolderOf(target), "." + FileNameOf(target) + kTemporaryMark +
                                                  std::string(kTemporaryRandomChars, 'X'));
  temporary.Descriptor = ::mkostemp(temporary.Path.data(), O_CLOEXEC);
  if (temporary.Descriptor < 0)
    return TError{SystemReason(errno)};
  if (::flock(temporary.Descriptor, LOCK_EX) != 0) {
    const int error = errno;
    ::close(temporary.Descriptor);
    ::unlink(temporary.Path.c_str());
    return TError{SystemReason(error)};
  }
  return temporary;
}

TStatus CheckRegularFile(const std::string& path, TLinkUse links) {
  struct stat status {};
  const int looked =
      links == TLinkUse::Follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (looked != 0)
    return CannotOpen(path, SystemReason(errno));
  if (!S_ISREG(status.st_mode))
    return CannotOpen(path, NotRegularReason(status.st_mode));
  return TStatus::Success();
}

TResult<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                 TLinkUse links) {
  if (TStatus regular = CheckRegularFile(path, links); !regular)
    return regular.Error();
  // Not blocking and checked again once open, should the path have been
  // replaced by a pipe, a device or a link in between.
  const int noLinks = links == TLinkUse::Refuse ? O_NOFOLLOW : 0;
  TDescriptor descriptor(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noLinks));
  if (descriptor.Value < 0)
    return CannotOpen(path, SystemReason(errno));
  struct stat status {};
  if (::fstat(descriptor.Value, &status) != 0)
    return CannotOpen(path, SystemReason(errno));
  if (!S_ISREG(status.st_mode))
    return CannotOpen(path, NotRegularReason(status.st_mode));
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    return CannotOpen(path,
                      "The file is too large (" + std::to_string(status.st_size) + " bytes).");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(descriptor.Value, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return CannotOpen(path, SystemReason(errno));
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

TResult<std::string> SaveTargetOf(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT)
        return current;  // a new file
      return CannotCreate(path, SystemReason(errno));
    }
    if (S_ISREG(status.st_mode))
      return current;
    if (!S_ISLNK(status.st_mode))
      return CannotCreate(path, NotRegularReason(status.st_mode));
    char link[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), link, sizeof link);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof link) {
      return CannotCreate(path, SystemReason(length < 0 ? errno : ENAMETOOLONG));
    }
    const std::string named(link, static_cast<std::size_t>(length));
    current = named.front() == '/' ? named : JoinPath(FolderOf(current), named);
  }
  return CannotCreate(path, SystemReason(ELOOP));
}

TStatus WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteBytesAtomically(path, bytes.data(), bytes.size(), TFileAccess::Usual);
}

TStatus WriteFileAtomically(const std::string& path, const std::string& bytes) {
  return WriteFileAtomically(path, bytes, TFileAccess::Usual);
}

TStatus WriteFileAtomically(const std::string& path, const std::string& bytes, TFileAccess access) {
  return WriteBytesAtomically(path, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              bytes.size(), access);
}

TStatus EnsurePrivateFolder(const std::string& folder) {
  if (folder.empty())
    return TStatus::Success();
  std::string partial;
  std::size_t position = 0;
  while (position != std::string::npos) {
    position = folder.find('/', position + 1);
    partial = folder.substr(0, position);
    if (partial.empty())
      continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return TError{"Cannot create folder \"" + partial + "\". " + std::strerror(errno)};
    }
  }
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return TError{"\"" + folder + "\" is not a folder."};
  }
  return TStatus::Success();
}

bool IsTemporaryFileOf(const std::string& fileName, const std::string& targetName) {
  const std::string prefix = "." + targetName + kTemporaryMark;
  return fileName.size() == prefix.size() + kTemporaryRandomChars &&
         fileName.compare(0, prefix.size(), prefix) == 0;
}

bool IsSystemFolder(const std::string& folder) {
  const TFolderFound found = FindFolder(folder);
  for (const char* system : {"/proc", "/sys", "/dev"}) {
    if (UnderFolder(found.Path, system))
      return true;
  }
  struct statfs fileSystem {};
  return ::statfs(found.Existing.c_str(), &fileSystem) == 0 &&
         (fileSystem.f_type == PROC_SUPER_MAGIC || fileSystem.f_type == SYSFS_MAGIC);
}

}  // namespace kronvel

#include "core/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kronvel {
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t NewFileMode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

TError CannotCreate(const std::string& path, int error) {
  return TError{"Cannot create file \"" + path + "\". " + SystemReason(error)};
}

TStatus WriteBytesAtomically(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::string temporary = path + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return CannotCreate(path, errno);
  const bool written = ::fchmod(descriptor, NewFileMode(path)) == 0 && WriteAll(descriptor, data, size) &&
                       ::fsync(descriptor) == 0;
  const int writeError = errno;
  if (::close(descriptor) != 0 || !written) {
    ::unlink(temporary.c_str());
    return CannotCreate(path, written ? errno : writeError);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temporary.c_str());
    return CannotCreate(path, renameError);
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return TStatus::Success();
}

}  // namespace

TResult<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  const auto cannotOpen = [&](const std::string& reason) {
    return TError{"Cannot open file \"" + path + "\". " + reason};
  };
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return cannotOpen(SystemReason(errno));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return cannotOpen("It is not a regular file.");
  }
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    ::close(descriptor);
    return cannotOpen("The file is too large (" + std::to_string(status.st_size) + " bytes).");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(descriptor);
      return cannotOpen(SystemReason(error));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  bytes.resize(filled);
  return bytes;
}

TStatus WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteBytesAtomically(path, bytes.data(), bytes.size());
}

TStatus WriteFileAtomically(const std::string& path, const std::string& bytes) {
  return WriteBytesAtomically(path, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              bytes.size());
}

}  // namespace kronvel

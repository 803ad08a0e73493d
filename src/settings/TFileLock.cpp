#include "settings/TFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kronvel {

TResult<TFileLock> TFileLock::Take(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0)
    return TError{"The lock file " + path + " cannot be opened: " + std::strerror(errno)};
  while (::flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int error = errno;
      ::close(descriptor);
      return TError{"The lock file " + path + " cannot be locked: " + std::strerror(error)};
    }
  }
  return TFileLock(descriptor);
}

TFileLock::TFileLock(TFileLock&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
  if (this != &other) {
    if (Descriptor >= 0)
      ::close(Descriptor);
    Descriptor = std::exchange(other.Descriptor, -1);
  }
  return *this;
}

TFileLock::~TFileLock() {
  // Closing the only descriptor of this open releases its lock.
  if (Descriptor >= 0)
    ::close(Descriptor);
}

}  // namespace kronvel

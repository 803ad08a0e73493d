/*
 * Keeps two processes off one data folder with an flock on a file in it. The lock lives as long as
 * the descriptor in the returned object, so the caller must keep that object.
 */
#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kronvel {

std::unique_ptr<TFolderLock> TFolderLock::Take(const std::string& dataFolder, TTaken& taken,
                                               std::string& problem) {
  const std::string path = (std::filesystem::path(dataFolder) / "server.lock").string();
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    taken = flFailed;
    problem = "the lock \"" + path + "\" cannot be opened: " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // The errno is saved first, since close may overwrite it before the cases are told apart.
    const int error = errno;
    ::close(descriptor);
    taken = error == EWOULDBLOCK ? flHeld : flFailed;
    problem = error == EWOULDBLOCK
                  ? "a server runs on \"" + dataFolder + "\" (it holds " + path + ")"
                  : "the lock \"" + path + "\" cannot be taken: " + std::strerror(error);
    return nullptr;
  }
  taken = flTaken;
  return std::unique_ptr<TFolderLock>(new TFolderLock(descriptor));
}

// Closing the descriptor gives up the lock; the file itself stays for the next Take.
TFolderLock::~TFolderLock() {
  ::close(Descriptor);
}

}  // namespace kronvel

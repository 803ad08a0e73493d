#include "settings/TKeyFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/SettingsLocation.h"

namespace kronvel {
namespace {

TError KeyFileError(const std::string& path, int error) {
  return TError{"Cannot use the key file \"" + path + "\". " + std::strerror(error)};
}

}  // namespace

TResult<std::optional<TSecretKey>> TKeyFile::FindKey() {
  const int descriptor = ::open(FilePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) {
    if (errno == ENOENT)
      return std::optional<TSecretKey>();
    return KeyFileError(FilePath, errno);
  }
  std::uint8_t bytes[kSecretKeyBytes + 1];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = ::read(descriptor, bytes + filled, sizeof bytes - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  auto key = TSecretKey::FromBytes(bytes, filled);
  sodium_memzero(bytes, sizeof bytes);
  if (!key)
    return TError{"The key file \"" + FilePath + "\" is damaged."};
  return std::optional<TSecretKey>(*key);
}

TStatus TKeyFile::StoreKey(const TSecretKey& key) {
  if (TStatus folder = EnsurePrivateFolder(FolderOf(FilePath)); !folder)
    return folder;
  // Written whole under a temporary name, then linked into place: the key
  // file appears complete or not at all, and an existing one is never
  // replaced.
  TResult<TTemporaryFile> temporary = CreateTemporaryFileFor(FilePath);
  if (!temporary)
    return TError{"Cannot use the key file \"" + FilePath + "\". " + temporary.Message()};
  const int descriptor = temporary->Descriptor;
  const bool written = ::fchmod(descriptor, S_IRUSR | S_IWUSR) == 0 &&
                       WriteAll(descriptor, key.Data(), key.Size()) && ::fsync(descriptor) == 0;
  const int writeError = errno;
  if (!written) {
    ::unlink(temporary->Path.c_str());
    ::close(descriptor);
    return KeyFileError(FilePath, writeError);
  }
  const int linked = ::link(temporary->Path.c_str(), FilePath.c_str());
  const int linkError = errno;
  ::unlink(temporary->Path.c_str());
  ::close(descriptor);
  if (linked != 0)
    return KeyFileError(FilePath, linkError);
  return TStatus::Success();
}

}  // namespace kronvel

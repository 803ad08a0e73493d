#include "settings/TKeyFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/FileIo.h"
#include "settings/SettingsLocation.h"

namespace kronvel {
namespace {

TError KeyFileError(const std::string& path, int error) {
  return TError{"Cannot use the key file \"" + path + "\". " + std::strerror(error)};
}

}  // namespace

TResult<std::optional<TSecretKey>> TKeyFile::FindKey() {
  struct stat status {};
  if (::lstat(FilePath.c_str(), &status) != 0 && errno == ENOENT)
    return std::optional<TSecretKey>();
  // Read like every other file: a pipe, a device or a link put in its place
  // is refused unopened, and nothing waits for a writer.
  auto bytes = ReadWholeFile(FilePath, kSecretKeyBytes, TLinkUse::Refuse);
  if (!bytes)
    return bytes.Error();
  auto key = TSecretKey::FromBytes(bytes->data(), bytes->size());
  sodium_memzero(bytes->data(), bytes->size());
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

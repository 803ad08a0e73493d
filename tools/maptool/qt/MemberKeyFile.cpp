/*
 * Reads a member's key from a file that belongs to the user alone. The path is checked, the file
 * opened, and owner, permissions and size are then checked on the open descriptor. The key is
 * parsed from the last line that is not blank, and the text buffer is wiped once it has been read,
 * whether or not it held a key.
 */
#include "MemberKeyFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/FileIo.h"

namespace kronvel::maptool {
namespace {

// A key file holds the printed key and a line before it.
constexpr std::size_t kMaxKeyFileBytes = 4096;

// Closes the descriptor on every return path of the reader.
struct TOpenFile {
  int Descriptor = -1;
  ~TOpenFile() {
    if (Descriptor >= 0)
      ::close(Descriptor);
  }
};

std::string Octal(mode_t mode) {
  char text[8];
  // The mask leaves at most four octal digits, so mode 0100644 prints as "0644" and fits the
  // buffer.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

TStatus CheckPrivate(const std::string& path, const struct stat& status) {
  if (!S_ISREG(status.st_mode))
    return TError{path + ": the member key file is not a regular file"};
  if (status.st_uid != ::getuid())
    return TError{path + ": the member key file belongs to another user"};
  // The mask covers the group and other bits: 0640 leaves 040 and is refused, 0600 leaves 0 and
  // passes.
  if ((status.st_mode & 077) != 0) {
    return TError{path + ": the member key file is open to other users (permissions " +
                  Octal(status.st_mode) + "); keep it to yourself: chmod 600 " + path};
  }
  if (static_cast<std::uint64_t>(status.st_size) > kMaxKeyFileBytes)
    return TError{path + ": the member key file is too large to be a key"};
  return TStatus::Success();
}

// For "label\nabcd\r\n" the trailing blanks are cut first, then the text after the last remaining
// newline is "abcd". Blank text gives an empty view. The result points into the caller's buffer,
// so no second copy of the key text is made.
std::string_view LastLine(std::string_view text) {
  const std::string_view blanks = " \t\r\n";
  const std::size_t end = text.find_last_not_of(blanks);
  if (end == std::string_view::npos)
    return {};
  text = text.substr(0, end + 1);
  const std::size_t start = text.find_last_of('\n');
  return start == std::string_view::npos ? text : text.substr(start + 1);
}

}  // namespace

TResult<TMemberKey> ReadMemberKeyFile(const std::string& path) {
  // A pipe or a device is refused before it is opened: opening one may wait.
  if (TStatus regular = CheckRegularFile(path); !regular)
    return regular.Error();
  // Should the path have become a pipe since the check, O_NONBLOCK keeps the open from waiting.
  TOpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  struct stat status {};
  if (file.Descriptor < 0 || ::fstat(file.Descriptor, &status) != 0)
    return TError{path + ": " + std::strerror(errno)};
  // Checks the file that was actually opened, not whatever the path names by now.
  if (TStatus kept = CheckPrivate(path, status); !kept)
    return kept.Error();
  std::string text(kMaxKeyFileBytes, '\0');
  std::size_t filled = 0;
  // A read may return less than asked, so it repeats until end of file or a full buffer.
  while (filled < text.size()) {
    const ssize_t got = ::read(file.Descriptor, text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      // Saved first, as the calls that follow may change errno.
      const int error = errno;
      sodium_memzero(text.data(), text.size());
      return TError{path + ": " + std::strerror(error)};
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  const std::optional<TMemberKey> key = ReadMemberKeyText(LastLine({text.data(), filled}));
  // Comes before the test of key so that both outcomes wipe the text; the view from LastLine is no
  // longer used.
  sodium_memzero(text.data(), text.size());
  if (!key)
    return TError{path + ": the member key file holds no member key (64 hexadecimal digits)"};
  return *key;
}

}  // namespace kronvel::maptool

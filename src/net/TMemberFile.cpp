/*
 * Reads and writes a map server's member list as text, and decides which nicks may stand in it.
 * Reading takes the file whole and goes through it row by row; a row that is neither empty nor a #
 * comment must hold a valid key and pass CheckMemberNick, and one bad row refuses the whole file.
 * Writing rebuilds the file from the map, so comments added by hand are lost.
 */
#include "net/TMemberFile.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/CodePage1251.h"
#include "core/FileIo.h"

namespace kronvel {
namespace {

bool IsNickLetter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= U'\u0400' && c <= U'\u045F');
}

bool IsNickJoiner(char32_t c) {
  return c == U' ' || c == U'-' || c == U'_' || c == U'.';
}

constexpr std::string_view kHeader =
    "# kronvel-mapserver members: nick, tab, key the proofs are checked with\n";

}  // namespace

TStatus CheckMemberNick(std::string_view nick) {
  const std::size_t length = Utf8Length(nick);
  if (length == 0 || length > kMaxMemberNickChars)
    return TError{"a nick has 1 to " + std::to_string(kMaxMemberNickChars) + " characters"};
  const std::string bytes = Utf8ToCp1251(nick);
  // A character that code page 1251 lacks does not survive the round trip. From here on one byte
  // is one character, so the loop can find the ends by index.
  if (Cp1251ToUtf8(bytes) != nick)
    return TError{"a nick has letters, digits, space, \"-\", \"_\" and \".\" only"};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char32_t c = Cp1251CodePoint(static_cast<unsigned char>(bytes[i]));
    // A single character is both first and last, so "-" fails while "a-b" passes.
    const bool edge = i == 0 || i + 1 == bytes.size();
    if (!IsNickLetter(c) && (edge || !IsNickJoiner(c)))
      return TError{
          "a nick has letters, digits, space, \"-\", \"_\" and \".\" only, and begins "
          "and ends with a letter or digit"};
  }
  return TStatus::Success();
}

std::string MemberFilePath(const std::string& dataFolder) {
  return JoinPath(dataFolder, std::string(kMemberFileName));
}

TResult<std::optional<TMembers>> ReadMemberFile(const std::string& path) {
  struct stat info {};
  // Only ENOENT counts as having no file; any other failure is left to ReadWholeFile, so that an
  // unreadable list is not taken for a missing one.
  if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
    return std::optional<TMembers>();
  const auto bytes = ReadWholeFile(path, kMaxMemberFileBytes);
  if (!bytes)
    return TError{"the member file " + path + " cannot be read: " + bytes.Message()};
  const std::string text(bytes->begin(), bytes->end());
  TMembers members;
  std::size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    const std::string_view row(text.data() + at, end - at);
    at = end + 1;
    if (row.empty() || row.front() == '#')
      continue;
    const std::size_t tab = row.find('\t');
    const std::optional<TMemberKey> key =
        tab == std::string_view::npos ? std::nullopt : ReadMemberKeyText(row.substr(tab + 1));
    // A row without a tab has no key, so the test stops before `tab` serves as a length.
    if (!key || !CheckMemberNick(row.substr(0, tab))) {
      return TError{"line " + std::to_string(line) + " of the member file " + path +
                    " is not a nick and a key"};
    }
    // A nick listed twice keeps the key of its later row.
    members[std::string(row.substr(0, tab))] = *key;
  }
  return std::optional<TMembers>(std::move(members));
}

TStatus WriteMemberFile(const std::string& path, const TMembers& members) {
  std::string text(kHeader);
  for (const auto& [nick, key] : members) {
    text += nick;
    text += '\t';
    text += MemberKeyText(key);
    text += '\n';
  }
  TStatus written = WriteFileAtomically(path, text, TFileAccess::OwnerOnly);
  // The text holds the proof keys. The status waits in `written` so that the wipe also follows a
  // failed write.
  sodium_memzero(text.data(), text.size());
  return written;
}

}  // namespace kronvel

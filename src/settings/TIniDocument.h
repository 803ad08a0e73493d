#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kronvel {

// The text of an INI file as the Windows profile functions see it, held as
// the file's own bytes (Windows-1251). Section and key names are compared
// without regard to case (Latin and Cyrillic letters); the first section and
// the first key of a name count; values are trimmed and lose one pair of
// enclosing quotes. An edit changes only the line it concerns, so every other
// line, comment, blank and line end of the file stays byte for byte. A
// leading UTF-8 byte-order mark, as some editors write, is kept and skipped.
class TIniDocument {
 public:
  static TIniDocument Parse(std::string_view bytes);

  // The file's bytes, with the edits made since it was parsed.
  std::string Bytes() const;

  bool HasSection(std::string_view section) const;
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The keys of a section and their values, in file order.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  // False when the section or key cannot be written as a line that reads back
  // as the same name (empty, "=", "]" or a line break in it, or a key that
  // would read as a section or comment). Line breaks in a value become blanks;
  // a value with blanks at either end or in quotes is written in quotes, so it
  // reads back as it was.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool Remove(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

  static bool ValidKey(std::string_view key);
  static bool ValidSection(std::string_view section);

 private:
  struct TLine {
    std::string Text;
    std::string Ending;
  };
  struct TSectionRange {
    std::size_t Header;  // index of the "[...]" line
    std::size_t End;     // one past the section's last line
  };

  std::optional<TSectionRange> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const TSectionRange& range, std::string_view key) const;
  std::string NewLineEnding() const;
  void EndLastLine();

  // A UTF-8 byte-order mark the file starts with: not part of its first
  // line, written back as it was.
  std::string Mark;
  std::vector<TLine> Lines;
};

// Windows-1251 names compared as the profile functions do: letters of
// either case are equal.
bool SameIniName(std::string_view left, std::string_view right);

}  // namespace kronvel

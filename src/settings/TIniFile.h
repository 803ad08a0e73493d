#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "settings/TIniDocument.h"

namespace kronvel {

// An INI file on disk, read and written key by key like the Windows profile
// functions: every read looks at the file as it is now, every write goes to
// the file at once and replaces it atomically, so a crash never leaves half a
// file. Names and values are UTF-8 here and Windows-1251 on disk. A missing
// or unreadable file, section or key reads as the default. Writers on one
// file, in this program or another, take turns: none loses another's keys.
class TIniFile {
 public:
  explicit TIniFile(std::string path);

  const std::string& Path() const { return FilePath; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Decimal text; anything that is not a number in range reads as the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // Read as an integer; any non-zero value is true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // Two hexadecimal digits per byte, either case. Nothing when the key is
  // absent or its value is not such text.
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section,
                                                      std::string_view key) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The key names of a section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(
      std::string_view section) const;

  TStatus WriteString(std::string_view section, std::string_view key, std::string_view value);
  TStatus WriteInteger(std::string_view section, std::string_view key, int value);
  TStatus WriteBool(std::string_view section, std::string_view key, bool value);
  // Upper-case hexadecimal, no separators.
  TStatus WriteBinary(std::string_view section, std::string_view key,
                      const std::vector<std::uint8_t>& bytes);
  TStatus DeleteKey(std::string_view section, std::string_view key);
  TStatus EraseSection(std::string_view section);

 private:
  // What a write does to the document: whether it changed it, or why not.
  using TChange = std::function<TResult<bool>(TIniDocument&)>;

  // Reads the file, changes it and writes it back while holding the lock
  // beside it (the file's name and ".lock"), so writes of other programs or
  // threads in between are kept, not overwritten.
  TStatus Update(const TChange& change);
  // The file as it is now; an empty document when there is no file.
  TResult<TIniDocument> Load() const;
  TIniDocument LoadOrEmpty() const;
  TStatus Save(const TIniDocument& document);

  std::string FilePath;
};

// Hexadecimal text of bytes (upper case) and back (either case; nothing for
// text of odd length or with other characters).
std::string HexOfBytes(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> BytesOfHex(std::string_view hex);

// A decimal integer with an optional sign, nothing else; nothing when out of
// range.
std::optional<int> ParseDecimal(std::string_view text);

}  // namespace kronvel

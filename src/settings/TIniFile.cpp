#include "settings/TIniFile.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "core/TextTools.h"
#include "settings/SettingsLocation.h"
#include "settings/TFileLock.h"

namespace kronvel {
namespace {

// data.ini is a few kilobytes; anything far larger is not a settings file.
constexpr std::size_t kMaxIniBytes = 4 * 1024 * 1024;

// The document compares and stores Windows-1251 bytes, so a Cyrillic name handed over as UTF-8
// would match nothing.
std::string OnDisk(std::string_view text) {
  return Utf8ToCp1251(text);
}

}  // namespace

std::string HexOfBytes(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    // High half first: 0xA5 gives 10 and then 5, written "A5".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::optional<std::vector<std::uint8_t>> BytesOfHex(std::string_view hex) {
  // An even length also guarantees that hex[i + 1] below exists. Empty text passes and gives an
  // empty vector, which is not the same as nothing.
  if (hex.size() % 2 != 0)
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::optional<int> ParseDecimal(std::string_view text) {
  // std::from_chars takes a minus sign but no plus, so one leading plus is dropped here.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty() || text.front() == '+')
    return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number has to reach the end of the text: "12px" stops at "p" and is refused. 2147483648
  // sets the error where int has 32 bits.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

TIniFile::TIniFile(std::string path) : FilePath(std::move(path)) {}

TResult<TIniDocument> TIniFile::Load() const {
  std::error_code error;
  // The file counts as missing only when the check itself succeeded. If it failed, for instance
  // for lack of access to the folder, the read below is tried and its error reported instead of an
  // empty document.
  if (!std::filesystem::exists(FilePath, error) && !error)
    return TIniDocument();
  auto bytes = ReadWholeFile(FilePath, kMaxIniBytes);
  if (!bytes)
    return bytes.Error();
  return TIniDocument::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

TIniDocument TIniFile::LoadOrEmpty() const {
  auto document = Load();
  // The reason for a failed load is dropped here, so this is for reads only; a save based on it
  // could wipe the other settings.
  return document ? std::move(*document) : TIniDocument();
}

TStatus TIniFile::Save(const TIniDocument& document) {
  // The user's configuration folder may not exist before the first write.
  const std::filesystem::path folder = std::filesystem::path(FilePath).parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::exists(folder, error)) {
    if (TStatus created = EnsurePrivateFolder(folder.string()); !created)
      return created;
  }
  // A stored password, even sealed, is nobody else's to read.
  const std::optional<std::string> password = document.Value("Login", "Psw");
  const TFileAccess access =
      password && !password->empty() ? TFileAccess::OwnerOnly : TFileAccess::Usual;
  return WriteFileAtomically(FilePath, document.Bytes(), access);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  const auto value = LoadOrEmpty().Value(OnDisk(section), OnDisk(key));
  return value ? Cp1251ToUtf8(*value) : std::string(defaultValue);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto value = LoadOrEmpty().Value(OnDisk(section), OnDisk(key));
  if (!value)
    return defaultValue;
  // The value is parsed as it came from disk: digits and signs are the same bytes in Windows-1251
  // and UTF-8.
  return ParseDecimal(*value).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // The default travels as 1 or 0, so it also stands for text that is no number: "yes" gives the
  // default, "-1" gives true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::optional<std::vector<std::uint8_t>> TIniFile::ReadBinary(std::string_view section,
                                                              std::string_view key) const {
  const auto value = LoadOrEmpty().Value(OnDisk(section), OnDisk(key));
  if (!value)
    return std::nullopt;
  return BytesOfHex(*value);
}

bool TIniFile::SectionExists(std::string_view section) const {
  return LoadOrEmpty().HasSection(OnDisk(section));
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return LoadOrEmpty().Value(OnDisk(section), OnDisk(key)).has_value();
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> names;
  // The returned vector lives until the loop ends, so the names can be moved out of it.
  for (auto& [name, value] : ReadSectionValues(section))
    names.push_back(std::move(name));
  return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(
    std::string_view section) const {
  auto entries = LoadOrEmpty().Entries(OnDisk(section));
  for (auto& [name, value] : entries) {
    name = Cp1251ToUtf8(name);
    value = Cp1251ToUtf8(value);
  }
  return entries;
}

TStatus TIniFile::Update(const TChange& change) {
  // The lock file sits in the folder, which may not exist before the first
  // write.
  const std::filesystem::path folder = std::filesystem::path(FilePath).parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::exists(folder, error)) {
    if (TStatus created = EnsurePrivateFolder(folder.string()); !created)
      return created;
  }
  const TResult<TFileLock> lock = TFileLock::Take(FilePath + ".lock");
  if (!lock)
    return TError{"The settings were not saved. " + lock.Message()};
  auto document = Load();
  if (!document)
    return TError{"The settings were not saved. " + document.Message()};
  const TResult<bool> changed = change(*document);
  if (!changed)
    return changed.Error();
  return *changed ? Save(*document) : TStatus::Success();
}

TStatus TIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  return Update([&](TIniDocument& document) -> TResult<bool> {
    if (!document.Set(OnDisk(section), OnDisk(key), OnDisk(value)))
      return TError{"\"" + std::string(key) + "\" cannot be a name in the settings file."};
    return true;
  });
}

TStatus TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

TStatus TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

TStatus TIniFile::WriteBinary(std::string_view section, std::string_view key,
                              const std::vector<std::uint8_t>& bytes) {
  return WriteString(section, key, HexOfBytes(bytes));
}

TStatus TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  return Update([&](TIniDocument& document) -> TResult<bool> {
    return document.Remove(OnDisk(section), OnDisk(key));
  });
}

TStatus TIniFile::EraseSection(std::string_view section) {
  return Update([&](TIniDocument& document) -> TResult<bool> {
    return document.RemoveSection(OnDisk(section));
  });
}

}  // namespace kronvel

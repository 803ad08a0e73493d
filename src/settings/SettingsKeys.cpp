/*
 * Maps typed key constants to single values of data.ini: the key's type picks the overload, and
 * with it the TIniFile call and the C++ type of the value. Section, name and default travel inside
 * the key, so callers pass one constant and, for a write, the value. Nothing is cached or
 * range-checked here, and a failed write reaches the caller as the status TIniFile returns.
 */
#include "settings/SettingsKeys.h"

#include "core/TextTools.h"

namespace kronvel {

std::string ReadSetting(const TIniFile& file, const TTextKey& key) {
  return file.ReadString(key.Section, key.Name, key.Default);
}

bool ReadSetting(const TIniFile& file, const TBoolKey& key) {
  return file.ReadBool(key.Section, key.Name, key.Default);
}

int ReadSetting(const TIniFile& file, const TIntegerKey& key) {
  return file.ReadInteger(key.Section, key.Name, key.Default);
}

std::optional<std::vector<std::uint8_t>> ReadSetting(const TIniFile& file, const TBinaryKey& key) {
  return file.ReadBinary(key.Section, key.Name);
}

// The key's own Default is ignored here; currentState takes its place.
bool ReadSetting(const TIniFile& file, const TBoolKey& key, bool currentState) {
  return file.ReadBool(key.Section, key.Name, currentState);
}

int ReadSetting(const TIniFile& file, const TIntegerKey& key, int currentState) {
  return file.ReadInteger(key.Section, key.Name, currentState);
}

TStatus WriteSetting(TIniFile& file, const TTextKey& key, std::string_view value) {
  return file.WriteString(key.Section, key.Name, value);
}

TStatus WriteSetting(TIniFile& file, const TBoolKey& key, bool value) {
  return file.WriteBool(key.Section, key.Name, value);
}

TStatus WriteSetting(TIniFile& file, const TIntegerKey& key, int value) {
  return file.WriteInteger(key.Section, key.Name, value);
}

TStatus WriteSetting(TIniFile& file, const TBinaryKey& key,
                     const std::vector<std::uint8_t>& bytes) {
  return file.WriteBinary(key.Section, key.Name, bytes);
}

// Text such as "abc" gives kDefaultServerPort.
int PortOfText(std::string_view text) {
  return ParseDecimal(TrimmedOf(text, " ")).value_or(kDefaultServerPort);
}

}  // namespace kronvel

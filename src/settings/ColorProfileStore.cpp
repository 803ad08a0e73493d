/*
 * Keeps named colour profiles as binary values of one settings section, with the profile name as
 * the key. Loading reports no failure: an empty name, a value that cannot be read and a record
 * that does not convert all give DefaultProfile. Writing and deleting hand back the status of the
 * settings file unchanged.
 */
#include "settings/ColorProfileStore.h"

#include "settings/SettingsKeys.h"

namespace kronvel {

TColorProfile LoadColorProfile(const TIniFile& file, std::string_view name) {
  if (name.empty())
    return DefaultProfile;
  const auto bytes = file.ReadBinary(kColorProfilesSection, name);
  if (!bytes)
    return DefaultProfile;
  return ProfileFromBytes(*bytes).value_or(DefaultProfile);
}

TColorProfile CurrentColorProfile(const TIniFile& file) {
  return LoadColorProfile(file, ReadSetting(file, setting::CurProfile));
}

std::vector<std::string> ColorProfileNames(const TIniFile& file) {
  return file.ReadSection(kColorProfilesSection);
}

// Tells only that the key is there; LoadColorProfile may still fall back to the default when its
// record does not convert.
bool ColorProfileExists(const TIniFile& file, std::string_view name) {
  return file.ValueExists(kColorProfilesSection, name);
}

TStatus WriteColorProfile(TIniFile& file, std::string_view name, const TColorProfile& profile) {
  const auto record = ProfileBytes(profile);
  return file.WriteBinary(kColorProfilesSection, name,
                          std::vector<std::uint8_t>(record.begin(), record.end()));
}

TStatus DeleteColorProfile(TIniFile& file, std::string_view name) {
  return file.DeleteKey(kColorProfilesSection, name);
}

}  // namespace kronvel

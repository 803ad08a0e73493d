#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "settings/TColorProfile.h"
#include "settings/TIniFile.h"

namespace kronvel {

// The named colour profiles of data.ini (section ColorProfiles, one key per
// profile, the 60-byte record as hexadecimal text).

// The stored profile of that name; the default profile when the name is empty
// or no complete record is stored under it.
TColorProfile LoadColorProfile(const TIniFile& file, std::string_view name);

// The profile that Setups/"CurProfile" names.
TColorProfile CurrentColorProfile(const TIniFile& file);

// The profile names in file order.
std::vector<std::string> ColorProfileNames(const TIniFile& file);
bool ColorProfileExists(const TIniFile& file, std::string_view name);

TStatus WriteColorProfile(TIniFile& file, std::string_view name, const TColorProfile& profile);
TStatus DeleteColorProfile(TIniFile& file, std::string_view name);

}  // namespace kronvel

// A colour profile's hexadecimal text from data.ini: read as the settings
// dialog and the map view read it, and written back the same.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/TColorProfile.h"
#include "settings/TIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  const std::string_view hex(reinterpret_cast<const char*>(data), size);
  const auto bytes = BytesOfHex(hex);
  if (bytes) {
    if (HexOfBytes(*bytes).size() != hex.size())
      std::abort();
    const auto profile = ProfileFromBytes(*bytes);
    if (profile.has_value() != (bytes->size() >= kColorProfileBytes))
      std::abort();
    if (profile) {
      const auto record = ProfileBytes(*profile);
      if (!std::equal(record.begin(), record.end(), bytes->begin()))
        std::abort();
    }
  }
  const auto profile = ProfileFromHex(hex);
  if (profile) {
    std::string upper(hex);
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ProfileHex(*profile) != upper)
      std::abort();
  }
  return 0;
}

#include "settings/TColorProfile.h"

#include "core/ByteOrder.h"
#include "core/TextTools.h"

namespace kronvel {

std::array<std::uint8_t, kColorProfileBytes> ProfileBytes(const TColorProfile& profile) {
  std::array<std::uint8_t, kColorProfileBytes> bytes{};
  const TColorRef head[] = {profile.FloorColor, profile.BackColor, profile.LineColor,
                            profile.OpenFloorColor, profile.TextColor};
  std::size_t offset = 0;
  for (TColorRef color : head) {
    WriteUInt32LE(bytes.data() + offset, color);
    offset += 4;
  }
  for (TColorRef color : profile.WallColors) {
    WriteUInt32LE(bytes.data() + offset, color);
    offset += 4;
  }
  return bytes;
}

std::optional<TColorProfile> ProfileFromBytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kColorProfileBytes)
    return std::nullopt;
  TColorProfile profile;
  TColorRef* head[] = {&profile.FloorColor, &profile.BackColor, &profile.LineColor,
                       &profile.OpenFloorColor, &profile.TextColor};
  std::size_t offset = 0;
  for (TColorRef* color : head) {
    *color = ReadUInt32LE(bytes.data() + offset);
    offset += 4;
  }
  for (TColorRef& color : profile.WallColors) {
    color = ReadUInt32LE(bytes.data() + offset);
    offset += 4;
  }
  return profile;
}

std::string ProfileHex(const TColorProfile& profile) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t byte : ProfileBytes(profile)) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::optional<TColorProfile> ProfileFromHex(std::string_view hex) {
  if (hex.size() != 2 * kColorProfileBytes)
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return ProfileFromBytes(bytes);
}

}  // namespace kronvel

#include "settings/TColorProfile.h"

#include "core/ByteOrder.h"

namespace kronvel {
namespace {

int HexDigit(char digit) {
  if (digit >= '0' && digit <= '9')
    return digit - '0';
  if (digit >= 'A' && digit <= 'F')
    return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f')
    return digit - 'a' + 10;
  return -1;
}

}  // namespace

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
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return ProfileFromBytes(bytes);
}

}  // namespace kronvel

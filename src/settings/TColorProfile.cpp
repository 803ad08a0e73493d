/*
 * Converts a colour profile to and from its fixed binary record and the hexadecimal text of that
 * record. The hex functions go through the byte functions, so the layout is defined by those two
 * alone, and their field orders must stay identical.
 */
#include "settings/TColorProfile.h"

#include "core/ByteOrder.h"
#include "settings/TIniFile.h"

namespace kronvel {

std::array<std::uint8_t, kColorProfileBytes> ProfileBytes(const TColorProfile& profile) {
  std::array<std::uint8_t, kColorProfileBytes> bytes{};
  const TColorRef head[] = {profile.FloorColor, profile.BackColor, profile.LineColor,
                            profile.OpenFloorColor, profile.TextColor};
  // Fifteen colours of 4 bytes fill the 60: the five single ones take offsets 0..19, the wall
  // colours 20..59.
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
  // Bytes beyond the first 60 are ignored.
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

// A floor colour of red 100, green 100, blue 100 starts the text with 64646400.
std::string ProfileHex(const TColorProfile& profile) {
  const auto bytes = ProfileBytes(profile);
  return HexOfBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<TColorProfile> ProfileFromHex(std::string_view hex) {
  // Stricter than ProfileFromBytes: the text must have exactly 120 characters, so a longer record
  // is refused here.
  if (hex.size() != 2 * kColorProfileBytes)
    return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> bytes = BytesOfHex(hex);
  if (!bytes)
    return std::nullopt;
  return ProfileFromBytes(*bytes);
}

}  // namespace kronvel

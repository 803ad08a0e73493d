#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kronvel {

// A colour as the profile stores it: 00BBGGRR, red in the low byte.
using TColorRef = std::uint32_t;

constexpr TColorRef MakeColorRef(int red, int green, int blue) {
  return static_cast<TColorRef>(red) | (static_cast<TColorRef>(green) << 8) |
         (static_cast<TColorRef>(blue) << 16);
}
constexpr int RedOf(TColorRef color) {
  return static_cast<int>(color & 0xFF);
}
constexpr int GreenOf(TColorRef color) {
  return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int BlueOf(TColorRef color) {
  return static_cast<int>((color >> 16) & 0xFF);
}

// The colours the map is drawn with. Ten wall colours for wall kinds 0..9;
// kind 10 has none.
struct TColorProfile {
  TColorRef FloorColor = 0;
  TColorRef BackColor = 0;
  TColorRef LineColor = 0;
  TColorRef OpenFloorColor = 0;
  TColorRef TextColor = 0;
  std::array<TColorRef, 10> WallColors{};

  friend bool operator==(const TColorProfile&, const TColorProfile&) = default;
};

constexpr std::size_t kColorProfileBytes = 60;

constexpr TColorProfile DefaultProfile = {
    MakeColorRef(100, 100, 100),
    MakeColorRef(0, 0, 0),
    MakeColorRef(128, 128, 128),
    MakeColorRef(0, 0, 0),
    MakeColorRef(255, 255, 255),
    {MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 0), MakeColorRef(255, 0, 0),
     MakeColorRef(0, 255, 0), MakeColorRef(0, 255, 255), MakeColorRef(255, 255, 255),
     MakeColorRef(128, 128, 128), MakeColorRef(255, 255, 255), MakeColorRef(240, 0, 255),
     MakeColorRef(0, 240, 255)}};

// The 60-byte record: the five colours, then the ten wall colours, each
// little-endian.
std::array<std::uint8_t, kColorProfileBytes> ProfileBytes(const TColorProfile& profile);
// The profile of a record; nothing when fewer than 60 bytes are given.
std::optional<TColorProfile> ProfileFromBytes(const std::vector<std::uint8_t>& bytes);

// The record as 120 upper-case hexadecimal digits, and back (either case;
// nothing for text that is not a whole 60-byte record).
std::string ProfileHex(const TColorProfile& profile);
std::optional<TColorProfile> ProfileFromHex(std::string_view hex);

}  // namespace kronvel

#pragma once

// The record types of the map store. Cells, levels and map records keep the
// exact byte layout of map files and map server packets: every member is a
// byte or a 32-bit integer placed so that the compiler adds no padding, which
// the assertions below check. Files are still read and written field by
// field (see MapFile.cpp); the sizes here are what those routines rely on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kronvel {

enum TWallKind : std::uint8_t {
  wkPassage = 0,
  wkWall = 1,
  wkRedDoor = 2,
  wkGreenDoor = 3,
  wkBlueDoor = 4,
  wkWhiteDoor = 5,
  wkUnknown = 6,
  wkSimpleDoor = 7,
  wkIronDoor = 8,
  wkGoldDoor = 9,
  wkMithrilDoor = 10,
};
constexpr int kWallKindCount = 11;

enum TMapKind : std::uint8_t {
  mkLabyrinth = 0,
  mkCastle = 1,
  mkForest = 2,
};
constexpr int kMapKindCount = 3;

// Which trap picture a trapped cell showed; 4 is a trap marked by hand and
// 255 the value a forest cell starts with.
constexpr std::uint8_t kTrapKindByHand = 4;
constexpr std::uint8_t kTrapKindForestBlank = 255;
constexpr std::array<const char*, 4> TTrapNames = {"trap_00.jpg", "trap_01.jpg", "trap_ally_00.jpg",
                                                   "trap_ally_01.jpg"};

struct TMapCell {
  TWallKind Top = wkPassage;
  TWallKind Right = wkPassage;
  TWallKind Bottom = wkPassage;
  TWallKind Left = wkPassage;
  std::uint8_t WayUp = 0;
  std::uint8_t WayDown = 0;
  std::uint8_t Exit = 0;
  std::uint8_t Trap = 0;
  std::uint8_t TrapKind = 0;
  std::uint8_t Known = 0;
  std::uint8_t Flag = 0;

  friend bool operator==(const TMapCell&, const TMapCell&) = default;
};
static_assert(sizeof(TMapCell) == 11);

constexpr int kLevelCount = 10;
constexpr int kLevelSide = 40;  // stored side of a labyrinth or castle level
constexpr int kForestSide = 100;
constexpr int kLabCount = 4;
constexpr int kCastleCount = 4;
constexpr int kForestCount = 8;

struct TMapLevel {
  std::int32_t LevelNo = 0;
  TMapCell Cells[kLevelSide][kLevelSide] = {};  // [x-1][y-1]: columns are contiguous
};
static_assert(sizeof(TMapLevel) == 17604);
static_assert(offsetof(TMapLevel, Cells) == 4);

struct TLevelSet {
  std::uint8_t Reserved[4] = {0, 0, 0, 0};
  TMapLevel Levels[kLevelCount];
};
static_assert(sizeof(TLevelSet) == 176044);
static_assert(offsetof(TLevelSet, Levels) == 4);

struct TForestMap {
  std::uint8_t Reserved = 0;
  TMapCell Cells[kForestSide][kForestSide] = {};  // [x-1][y-1]
};
static_assert(sizeof(TForestMap) == 110001);
static_assert(offsetof(TForestMap, Cells) == 1);

// Where the player has stood: one byte a cell, 1 = visited.
struct TVisitLevel {
  std::uint8_t Reserved[4] = {0, 0, 0, 0};
  std::uint8_t Cells[kLevelSide][kLevelSide] = {};
};
static_assert(sizeof(TVisitLevel) == 1604);

struct TLabVisits {
  std::uint8_t Reserved[4] = {0, 0, 0, 0};
  TVisitLevel Levels[kLevelCount];
};
static_assert(sizeof(TLabVisits) == 16044);

struct TForestVisits {
  std::uint8_t Reserved = 0;
  std::uint8_t Cells[kForestSide][kForestSide] = {};
};
static_assert(sizeof(TForestVisits) == 10001);

// The cell blocks of one kind, as map files and merge files hold them.
constexpr std::size_t kLevelSetBytes = sizeof(TLevelSet);
constexpr std::size_t kForestMapBytes = sizeof(TForestMap);
constexpr std::size_t kLabBlockBytes = kLabCount * kLevelSetBytes;
constexpr std::size_t kCastleBlockBytes = kCastleCount * kLevelSetBytes;
constexpr std::size_t kForestBlockBytes = kForestCount * kForestMapBytes;
static_assert(kLabBlockBytes == 704176 && kForestBlockBytes == 880008);

// The last-seen texts of a cell: what lay there and what stood there. UTF-8.
struct TLut {
  std::string Text;
  std::string Script;

  friend bool operator==(const TLut&, const TLut&) = default;
};

struct TLutMob {
  TLut Loot;
  TLut Mob;

  friend bool operator==(const TLutMob&, const TLutMob&) = default;
};

// A player's note pinned to a cell. The text is UTF-8 in memory; map files
// carry it as at most 150 Windows-1251 characters.
struct TMarker {
  std::int32_t Level = 0;
  std::uint8_t X = 0;
  std::uint8_t Y = 0;
  std::string Text;

  friend bool operator==(const TMarker&, const TMarker&) = default;
};

constexpr std::size_t kMarkerTextCapacity = 150;

// The marker record of a map file, field by field.
namespace MarkerRecord {
constexpr std::size_t kLevel = 0;
constexpr std::size_t kX = 4;
constexpr std::size_t kY = 5;
constexpr std::size_t kReserved = 6;
constexpr std::size_t kTextLength = 8;
constexpr std::size_t kText = 9;
constexpr std::size_t kTail = kText + kMarkerTextCapacity;
constexpr std::size_t kBytes = kTail + 1;
}  // namespace MarkerRecord
static_assert(MarkerRecord::kBytes == 160);

struct TLevelMarkers {
  std::uint8_t Reserved = 0;  // never set by the program; kept as loaded
  std::int32_t Count = 0;     // a copy of Items.size() made for the file
  std::vector<TMarker> Items;

  friend bool operator==(const TLevelMarkers&, const TLevelMarkers&) = default;
};

// Header of a marker list in a map file: the reserved byte and the count.
constexpr std::size_t kMarkerListHeaderBytes = 5;

}  // namespace kronvel

#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "map/MapRecords.h"

namespace kronvel {

// Loot and mob texts of one labyrinth or castle level, x-major.
struct TLutMobLevel {
  std::array<TLutMob, kLevelSide * kLevelSide> Cells;
};
struct TLutMobs {
  std::array<TLutMobLevel, kLevelCount> Levels;
};
// Loot texts of one forest, x-major.
struct TForestLut {
  std::array<TLut, kForestSide * kForestSide> Cells;
};

// The texts of one cell: forest cells keep only their loot.
struct TCellTexts {
  TLut& Loot;
  TLut* Mob;  // null in a forest
};

struct TActiveMap {
  TMapKind Kind;
  int Index;
};

// Everything the program knows about the game's maps, and the player's
// position. Created once (see Create) and never reallocated; every array has
// its fixed shape for the whole run.
class TMapStore {
 public:
  static std::unique_ptr<TMapStore> Create();

  // Cell blocks, saved in map files byte for byte.
  std::array<TLevelSet, kLabCount> LabCells;
  std::array<TLevelSet, kCastleCount> CastleCells;
  std::array<TForestMap, kForestCount> ForestCells;

  // Where the player stood; memory only.
  std::array<TLabVisits, kLabCount> LabVisits;
  std::array<TLabVisits, kCastleCount> CastleVisits;
  std::array<TForestVisits, kForestCount> ForestVisits;

  std::array<TLevelMarkers, kLabCount> LabMarkers;
  std::array<TLevelMarkers, kCastleCount> CastleMarkers;
  std::array<TLevelMarkers, kForestCount> ForestMarkers;

  // Last-seen cell texts; memory only.
  std::array<TLutMobs, kLabCount> LabLut;
  std::array<TLutMobs, kCastleCount> CastleLut;
  std::array<TForestLut, kForestCount> ForestLut;

  // Load buffers of the map merge.
  std::array<TLevelSet, kLabCount> MergeLabCells;
  std::array<TLevelSet, kCastleCount> MergeCastleCells;
  std::array<TForestMap, kForestCount> MergeForestCells;

  // The active kind and the selected map of each kind.
  TMapKind MapKind = mkLabyrinth;
  int LabIndex = 0;
  int CastleIndex = 0;
  int ForestIndex = 0;

  // Player position and page state.
  std::int32_t ShownLevel = 0;
  std::int32_t PlayerLevel = 0;
  std::int32_t PlayerX = -1;
  std::int32_t PlayerY = -1;
  std::uint8_t PositionKnown = 1;
  std::int32_t LastPageLevel = 0;
  std::uint8_t InMaze = 0;
  std::int32_t Stamina = 100;
  std::uint8_t StaminaRising = 0;

  // Kind-wide facts.
  static int MapSize(TMapKind kind);     // playable side: 30, 40 or 100
  static int MapCount(TMapKind kind);    // 4, 4 or 8
  static int LevelCount(TMapKind kind);  // 10, 10 or 1
  static bool InBounds(TMapKind kind, int level, int x, int y);

  TActiveMap ActiveMap() const;
  int SelectedIndex(TMapKind kind) const;
  void SetSelectedIndex(TMapKind kind, int index);

  // Accessors take 1-based x, y inside InBounds; forest levels are ignored.
  TMapCell& CellAt(TMapKind kind, int map, int level, int x, int y);
  const TMapCell& CellAt(TMapKind kind, int map, int level, int x, int y) const;
  std::uint8_t& VisitAt(TMapKind kind, int map, int level, int x, int y);
  std::uint8_t VisitAt(TMapKind kind, int map, int level, int x, int y) const;
  TCellTexts LutAt(TMapKind kind, int map, int level, int x, int y);
  TLevelMarkers& MarkersOf(TMapKind kind, int map);
  const TLevelMarkers& MarkersOf(TMapKind kind, int map) const;

  // The same on the active map.
  TMapCell& CellAt(int level, int x, int y);
  std::uint8_t& VisitAt(int level, int x, int y);
  TCellTexts LutAt(int level, int x, int y);
  TLevelMarkers& MarkersOf();
  const TLevelMarkers& MarkersOf() const;
  // A copy of a cell's texts; a forest cell's mob is empty.
  TLutMob TextsAt(TMapKind kind, int map, int level, int x, int y) const;
  TLutMob TextsAt(int level, int x, int y) const;
  // Whether a cell of the active map has a loot text and a mob text,
  // without copying them.
  struct TTextsShown {
    bool Loot = false;
    bool Mob = false;
  };
  TTextsShown TextsShownAt(int level, int x, int y) const;
  const TMapCell& CellAt(int level, int x, int y) const;
  std::uint8_t VisitAt(int level, int x, int y) const;

  // Known cells of the shown level of the active map, in percent, rounded
  // to the nearest whole number with halves to the even neighbour.
  std::uint8_t KnownPercent() const;

  // Every map of every kind to its blank state. Marker lists are kept.
  void ResetMaps();

  // The blank cell of a kind at (x, y): walls on the playable border.
  static TMapCell BlankCell(TMapKind kind, int x, int y);

  // The level sets of the labyrinths or castles (kind must not be forest),
  // and their merge buffers.
  std::array<TLevelSet, 4>& LevelSets(TMapKind kind);
  const std::array<TLevelSet, 4>& LevelSets(TMapKind kind) const;
  std::array<TLevelSet, 4>& MergeLevelSets(TMapKind kind);

 private:
  TMapStore() = default;
};

}  // namespace kronvel

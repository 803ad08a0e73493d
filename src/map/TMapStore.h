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
// position. Created once (see Create) and never moved. The cells and visits
// of a kind, and the texts of a map, take memory only once they are first
// written or loaded: until then they read as blank (unknown cells with walls
// on the playable border, no visits, no texts), exactly as a written blank
// would. A part once taken is kept for the store's life, so what an accessor
// handed out stays where it is.
class TMapStore {
 public:
  static std::unique_ptr<TMapStore> Create();
  ~TMapStore();
  TMapStore(const TMapStore&) = delete;
  TMapStore& operator=(const TMapStore&) = delete;

  std::array<TLevelMarkers, kLabCount> LabMarkers;
  std::array<TLevelMarkers, kCastleCount> CastleMarkers;
  std::array<TLevelMarkers, kForestCount> ForestMarkers;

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

  // The cell blocks, saved in map files byte for byte: the level sets of
  // the labyrinths or castles (kind must not be forest) and the forests.
  std::array<TLevelSet, 4>& LevelSets(TMapKind kind);
  const std::array<TLevelSet, 4>& LevelSets(TMapKind kind) const;
  std::array<TForestMap, kForestCount>& Forests();
  const std::array<TForestMap, kForestCount>& Forests() const;

  // Where the player stood, a kind at a time; memory only.
  std::array<TLabVisits, 4>& LevelVisits(TMapKind kind);
  std::array<TForestVisits, kForestCount>& ForestVisits();

  // Whether a part was written or loaded since the store was made; one that
  // was not reads as blank and holds no memory.
  bool HoldsCells(TMapKind kind) const;
  bool HoldsVisits(TMapKind kind) const;
  bool HoldsTexts(TMapKind kind, int map) const;

 private:
  TMapStore();

  TLutMobs& LevelTexts(TMapKind kind, int map);
  TForestLut& ForestTexts(int map);
  const TLutMob* TextsIfHeld(TMapKind kind, int map, int level, int x, int y) const;

  // Labyrinths [0] and castles [1]; each taken when first written.
  std::array<std::unique_ptr<std::array<TLevelSet, 4>>, 2> LevelSetParts;
  std::unique_ptr<std::array<TForestMap, kForestCount>> ForestPart;
  std::array<std::unique_ptr<std::array<TLabVisits, 4>>, 2> LevelVisitParts;
  std::unique_ptr<std::array<TForestVisits, kForestCount>> ForestVisitPart;
  // Last-seen cell texts, a map at a time; memory only.
  std::array<std::array<std::unique_ptr<TLutMobs>, 4>, 2> LevelTextParts;
  std::array<std::unique_ptr<TForestLut>, kForestCount> ForestTextParts;
};

}  // namespace kronvel

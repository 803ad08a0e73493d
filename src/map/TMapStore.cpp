/*
 * Keeps the cells, visit marks, texts and markers of labyrinths, castles and forests in fixed
 * arrays and resolves a kind, map, level and position to one element. The long accessors do the
 * indexing; the short ones fill in the active kind and its selected map and call them, so changing
 * MapKind or a selected index redirects them at once. Coordinates count from 1 and are not checked
 * on access, so a caller must have tested them, for instance with InBounds.
 */
#include "map/TMapStore.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace kronvel {
namespace {

// Forests have a single layer, so the short accessors turn any level into 0 for them; for the
// other kinds the level passes through unchecked.
int LevelIndex(TMapKind kind, int level) {
  return kind == mkForest ? 0 : level;
}

}  // namespace

// The constructor is private, so make_unique cannot reach it and the object is built with new.
// ResetMaps runs before the store is handed out, because the border walls depend on each cell's
// position and no member default could supply them.
std::unique_ptr<TMapStore> TMapStore::Create() {
  std::unique_ptr<TMapStore> store(new TMapStore());
  store->ResetMaps();
  return store;
}

int TMapStore::MapSize(TMapKind kind) {
  switch (kind) {
    case mkLabyrinth:
      return 30;
    case mkCastle:
      return 40;
    case mkForest:
      return 100;
  }
  return 0;
}

int TMapStore::MapCount(TMapKind kind) {
  return kind == mkForest ? kForestCount : kLabCount;
}

int TMapStore::LevelCount(TMapKind kind) {
  return kind == mkForest ? 1 : kLevelCount;
}

bool TMapStore::InBounds(TMapKind kind, int level, int x, int y) {
  const int size = MapSize(kind);
  const int lastLevel = kind == mkForest ? 1 : kLevelCount - 1;
  return x >= 1 && x <= size && y >= 1 && y <= size && level >= 0 && level <= lastLevel;
}

TActiveMap TMapStore::ActiveMap() const {
  return {MapKind, SelectedIndex(MapKind)};
}

int TMapStore::SelectedIndex(TMapKind kind) const {
  switch (kind) {
    case mkLabyrinth:
      return LabIndex;
    case mkCastle:
      return CastleIndex;
    case mkForest:
      return ForestIndex;
  }
  return 0;
}

// Stores the index as given. It must lie in 0 to MapCount(kind) - 1, because the short accessors
// use it as an array subscript. MapKind does not change, so selecting a map of another kind leaves
// the active map as it is.
void TMapStore::SetSelectedIndex(TMapKind kind, int index) {
  switch (kind) {
    case mkLabyrinth:
      LabIndex = index;
      break;
    case mkCastle:
      CastleIndex = index;
      break;
    case mkForest:
      ForestIndex = index;
      break;
  }
}

TMapCell& TMapStore::CellAt(TMapKind kind, int map, int level, int x, int y) {
  return const_cast<TMapCell&>(std::as_const(*this).CellAt(kind, map, level, x, y));
}

const TMapCell& TMapStore::CellAt(TMapKind kind, int map, int level, int x, int y) const {
  switch (kind) {
    case mkLabyrinth:
      return LabCells[map].Levels[level].Cells[x - 1][y - 1];
    case mkCastle:
      return CastleCells[map].Levels[level].Cells[x - 1][y - 1];
    case mkForest:
      break;
  }
  return ForestCells[map].Cells[x - 1][y - 1];
}

std::uint8_t& TMapStore::VisitAt(TMapKind kind, int map, int level, int x, int y) {
  switch (kind) {
    case mkLabyrinth:
      return LabVisits[map].Levels[level].Cells[x - 1][y - 1];
    case mkCastle:
      return CastleVisits[map].Levels[level].Cells[x - 1][y - 1];
    case mkForest:
      break;
  }
  return ForestVisits[map].Cells[x - 1][y - 1];
}

// Borrows the writable overload but hands back a copy of the byte, so a const store cannot be
// changed through the result.
std::uint8_t TMapStore::VisitAt(TMapKind kind, int map, int level, int x, int y) const {
  return const_cast<TMapStore&>(*this).VisitAt(kind, map, level, x, y);
}

TCellTexts TMapStore::LutAt(TMapKind kind, int map, int level, int x, int y) {
  if (kind == mkForest) {
    return {ForestLut[map].Cells[(x - 1) * kForestSide + (y - 1)], nullptr};
  }
  auto& lut = kind == mkLabyrinth ? LabLut : CastleLut;
  // The texts lie in one flat array: x = 3, y = 5 gives 2 * kLevelSide + 4. The stride is
  // kLevelSide for labyrinths too, not their playable side of 30.
  TLutMob& texts = lut[map].Levels[level].Cells[(x - 1) * kLevelSide + (y - 1)];
  return {texts.Loot, &texts.Mob};
}

TLevelMarkers& TMapStore::MarkersOf(TMapKind kind, int map) {
  return const_cast<TLevelMarkers&>(std::as_const(*this).MarkersOf(kind, map));
}

const TLevelMarkers& TMapStore::MarkersOf(TMapKind kind, int map) const {
  switch (kind) {
    case mkLabyrinth:
      return LabMarkers[map];
    case mkCastle:
      return CastleMarkers[map];
    case mkForest:
      break;
  }
  return ForestMarkers[map];
}

TMapCell& TMapStore::CellAt(int level, int x, int y) {
  return CellAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

std::uint8_t& TMapStore::VisitAt(int level, int x, int y) {
  return VisitAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

TCellTexts TMapStore::LutAt(int level, int x, int y) {
  return LutAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

TLutMob TMapStore::TextsAt(TMapKind kind, int map, int level, int x, int y) const {
  const TCellTexts texts = const_cast<TMapStore&>(*this).LutAt(kind, map, level, x, y);
  return TLutMob{texts.Loot, texts.Mob != nullptr ? *texts.Mob : TLut{}};
}

TLutMob TMapStore::TextsAt(int level, int x, int y) const {
  return TextsAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

TMapStore::TTextsShown TMapStore::TextsShownAt(int level, int x, int y) const {
  const TCellTexts texts = const_cast<TMapStore&>(*this).LutAt(MapKind, SelectedIndex(MapKind),
                                                               LevelIndex(MapKind, level), x, y);
  return {!texts.Loot.Text.empty(), texts.Mob != nullptr && !texts.Mob->Text.empty()};
}

std::uint8_t TMapStore::VisitAt(int level, int x, int y) const {
  return VisitAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

const TMapCell& TMapStore::CellAt(int level, int x, int y) const {
  return CellAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

TLevelMarkers& TMapStore::MarkersOf() {
  return MarkersOf(MapKind, SelectedIndex(MapKind));
}

const TLevelMarkers& TMapStore::MarkersOf() const {
  return MarkersOf(MapKind, SelectedIndex(MapKind));
}

std::uint8_t TMapStore::KnownPercent() const {
  const int size = MapSize(MapKind);
  const int map = SelectedIndex(MapKind);
  const int level = MapKind == mkForest ? 0 : ShownLevel;
  // ShownLevel is a public field, so it is checked before it indexes the levels; a value out of
  // range counts as nothing known.
  if (level < 0 || level >= kLevelCount)
    return 0;
  int known = 0;
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      if (CellAt(MapKind, map, level, x, y).Known != 0)
        ++known;
    }
  }
  // known / (size * size / 100), rounded half to even, in whole numbers.
  const int cellsPerPercent = size * size;  // compare 100 * known against this
  const int scaled = 100 * known;
  int quotient = scaled / cellsPerPercent;
  const int remainder = scaled % cellsPerPercent;
  // Doubling the remainder compares it with one half without fractions. In a castle of 1600 cells,
  // 8 known cells give 800, quotient 0 with an exact half, and stay at 0; 24 give 2400, quotient 1
  // with the same half, and become 2.
  if (2 * remainder > cellsPerPercent || (2 * remainder == cellsPerPercent && quotient % 2 != 0)) {
    ++quotient;
  }
  return static_cast<std::uint8_t>(quotient);
}

// Row 1 is the top and column 1 the left edge, so labyrinth cell (1, 30) gets walls on Left and
// Bottom while Top and Right stay wkUnknown.
TMapCell TMapStore::BlankCell(TMapKind kind, int x, int y) {
  const int size = MapSize(kind);
  TMapCell cell;
  cell.Top = y == 1 ? wkWall : wkUnknown;
  cell.Bottom = y == size ? wkWall : wkUnknown;
  cell.Left = x == 1 ? wkWall : wkUnknown;
  cell.Right = x == size ? wkWall : wkUnknown;
  cell.TrapKind = kind == mkForest ? kTrapKindForestBlank : 0;
  return cell;
}

// Blanks the arrays in place, so references into them stay valid. The merge buffers, the active
// kind and the selected indexes are left as they are.
void TMapStore::ResetMaps() {
  for (TMapKind kind : {mkLabyrinth, mkCastle}) {
    const int size = MapSize(kind);
    for (TLevelSet& levelSet : LevelSets(kind)) {
      for (int level = 0; level < kLevelCount; ++level) {
        TMapLevel& mapLevel = levelSet.Levels[level];
        mapLevel.LevelNo = level;
        // Only the playable square is rewritten; what a labyrinth level stores beyond 30 is not
        // touched.
        for (int x = 1; x <= size; ++x) {
          for (int y = 1; y <= size; ++y)
            mapLevel.Cells[x - 1][y - 1] = BlankCell(kind, x, y);
        }
      }
    }
    // The conditional picks one of two arrays by reference, which works only while labyrinths and
    // castles have equal counts and so the same array type.
    for (TLabVisits& visits : kind == mkLabyrinth ? LabVisits : CastleVisits) {
      for (TVisitLevel& level : visits.Levels) {
        for (auto& column : level.Cells)
          std::fill(std::begin(column), std::end(column), 0);
      }
    }
    for (TLutMobs& lut : kind == mkLabyrinth ? LabLut : CastleLut) {
      for (TLutMobLevel& level : lut.Levels) {
        for (TLutMob& texts : level.Cells)
          texts = TLutMob{};
      }
    }
  }
  for (int map = 0; map < kForestCount; ++map) {
    for (int x = 1; x <= kForestSide; ++x) {
      for (int y = 1; y <= kForestSide; ++y) {
        ForestCells[map].Cells[x - 1][y - 1] = BlankCell(mkForest, x, y);
      }
    }
    for (auto& column : ForestVisits[map].Cells)
      std::fill(std::begin(column), std::end(column), 0);
    for (TLut& texts : ForestLut[map].Cells)
      texts = TLut{};
  }
  ShownLevel = 0;
  PlayerLevel = 0;
  // No cell has coordinate -1, so InBounds rejects the position until a real one is set.
  PlayerX = -1;
  PlayerY = -1;
}

std::array<TLevelSet, 4>& TMapStore::LevelSets(TMapKind kind) {
  assert(kind != mkForest);
  return kind == mkCastle ? CastleCells : LabCells;
}

const std::array<TLevelSet, 4>& TMapStore::LevelSets(TMapKind kind) const {
  assert(kind != mkForest);
  return kind == mkCastle ? CastleCells : LabCells;
}

std::array<TLevelSet, 4>& TMapStore::MergeLevelSets(TMapKind kind) {
  assert(kind != mkForest);
  return kind == mkCastle ? MergeCastleCells : MergeLabCells;
}

}  // namespace kronvel

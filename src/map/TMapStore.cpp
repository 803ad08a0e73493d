/*
 * Keeps the cells, visit marks and cell texts of the three map kinds in separately owned blocks
 * made on demand. Non-const accessors go through LevelSets, Forests, LevelVisits, ForestVisits,
 * LevelTexts or ForestTexts, which create a missing block; const accessors leave it missing and
 * read a shared blank or return an empty value. Overloads without a kind and map take them from
 * MapKind and the selected index, then use the full ones. Labyrinths and castles share one layout
 * and are told apart by LevelKind, while forests have a single level and blocks of their own.
 */
#include "map/TMapStore.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace kronvel {
namespace {

int LevelIndex(TMapKind kind, int level) {
  return kind == mkForest ? 0 : level;
}

// Slot of the labyrinths (0) or castles (1) in the two-element part arrays. Forests have no slot,
// so mkForest must be ruled out before a call gets here.
int LevelKind(TMapKind kind) {
  assert(kind != mkForest);
  return kind == mkCastle ? 1 : 0;
}

// Writes the level numbers and the playable square only; cells beyond the kind's side keep what
// they hold.
void FillBlank(TLevelSet& levelSet, TMapKind kind) {
  const int size = TMapStore::MapSize(kind);
  for (int level = 0; level < kLevelCount; ++level) {
    TMapLevel& mapLevel = levelSet.Levels[level];
    mapLevel.LevelNo = level;
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y)
        mapLevel.Cells[x - 1][y - 1] = TMapStore::BlankCell(kind, x, y);
    }
  }
}

void FillBlank(TForestMap& forest) {
  for (int x = 1; x <= kForestSide; ++x) {
    for (int y = 1; y <= kForestSide; ++y)
      forest.Cells[x - 1][y - 1] = TMapStore::BlankCell(mkForest, x, y);
  }
}

template <class TColumns>
void ClearVisits(TColumns& columns) {
  for (auto& column : columns)
    std::fill(std::begin(column), std::end(column), 0);
}

template <class TBlock>
std::unique_ptr<TBlock> BlankLevelSets(TMapKind kind) {
  auto block = std::make_unique<TBlock>();
  for (TLevelSet& levelSet : *block)
    FillBlank(levelSet, kind);
  return block;
}

template <class TBlock>
std::unique_ptr<TBlock> BlankForests() {
  auto block = std::make_unique<TBlock>();
  for (TForestMap& forest : *block)
    FillBlank(forest);
  return block;
}

// What a part never written reads as: one copy a process, made when first read.
using TLevelSets = std::array<TLevelSet, 4>;
using TForests = std::array<TForestMap, kForestCount>;
// Const reads of a kind whose cells were never taken land here. The block is shared by every store
// in the process, so it is handed out as const.
const TLevelSets& BlankLevelSetsOf(TMapKind kind) {
  static const std::unique_ptr<TLevelSets> labyrinths = BlankLevelSets<TLevelSets>(mkLabyrinth);
  if (kind == mkLabyrinth)
    return *labyrinths;
  static const std::unique_ptr<TLevelSets> castles = BlankLevelSets<TLevelSets>(mkCastle);
  return *castles;
}

const TForests& BlankForestsOf() {
  static const std::unique_ptr<TForests> forests = BlankForests<TForests>();
  return *forests;
}

const TLabVisits& NoLevelVisits() {
  static const std::unique_ptr<TLabVisits> none = std::make_unique<TLabVisits>();
  return *none;
}

const TForestVisits& NoForestVisits() {
  static const std::unique_ptr<TForestVisits> none = std::make_unique<TForestVisits>();
  return *none;
}

const TLutMob& NoTexts() {
  static const TLutMob none;
  return none;
}

}  // namespace

TMapStore::TMapStore() = default;
TMapStore::~TMapStore() = default;

std::unique_ptr<TMapStore> TMapStore::Create() {
  // std::make_unique cannot reach the private constructor, hence the plain new, owned at once by
  // the unique_ptr.
  return std::unique_ptr<TMapStore>(new TMapStore());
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
  // Reached only by a value outside the enum; a side of 0 then makes InBounds refuse every cell.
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
  // A forest passes with level 0 or 1, though LevelCount gives 1: both name the same cells,
  // because the accessors drop a forest's level.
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

// The index must lie in 0..MapCount(kind) - 1: it is stored unchecked, and the active-map
// accessors subscript with it directly.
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

// Creates the kind's whole cell block if it is missing, even when the caller only reads through
// the reference. Use a const store to look at cells without taking memory.
TMapCell& TMapStore::CellAt(TMapKind kind, int map, int level, int x, int y) {
  if (kind == mkForest)
    return Forests()[map].Cells[x - 1][y - 1];
  return LevelSets(kind)[map].Levels[level].Cells[x - 1][y - 1];
}

const TMapCell& TMapStore::CellAt(TMapKind kind, int map, int level, int x, int y) const {
  if (kind == mkForest)
    return Forests()[map].Cells[x - 1][y - 1];
  return LevelSets(kind)[map].Levels[level].Cells[x - 1][y - 1];
}

std::uint8_t& TMapStore::VisitAt(TMapKind kind, int map, int level, int x, int y) {
  if (kind == mkForest)
    return ForestVisits()[map].Cells[x - 1][y - 1];
  return LevelVisits(kind)[map].Levels[level].Cells[x - 1][y - 1];
}

std::uint8_t TMapStore::VisitAt(TMapKind kind, int map, int level, int x, int y) const {
  if (kind == mkForest) {
    // Both choices are lvalues, so this binds to the block itself and copies nothing.
    const TForestVisits& visits = ForestVisitPart ? (*ForestVisitPart)[map] : NoForestVisits();
    return visits.Cells[x - 1][y - 1];
  }
  const auto& part = LevelVisitParts[LevelKind(kind)];
  const TLabVisits& visits = part ? (*part)[map] : NoLevelVisits();
  return visits.Levels[level].Cells[x - 1][y - 1];
}

TCellTexts TMapStore::LutAt(TMapKind kind, int map, int level, int x, int y) {
  if (kind == mkForest)
    return {ForestTexts(map).Cells[(x - 1) * kForestSide + (y - 1)], nullptr};
  // Texts lie in one flat array, column after column: x = 3, y = 5 is element 2 * kLevelSide + 4.
  // The stride is kLevelSide for labyrinths too, whatever their playable side.
  TLutMob& texts = LevelTexts(kind, map).Levels[level].Cells[(x - 1) * kLevelSide + (y - 1)];
  return {texts.Loot, &texts.Mob};
}

// Null means either that the map holds no texts or that the kind is a forest, whose texts have
// another type. Callers therefore handle forests before asking here.
const TLutMob* TMapStore::TextsIfHeld(TMapKind kind, int map, int level, int x, int y) const {
  if (kind == mkForest)
    return nullptr;
  const auto& part = LevelTextParts[LevelKind(kind)][map];
  if (!part)
    return nullptr;
  return &part->Levels[level].Cells[(x - 1) * kLevelSide + (y - 1)];
}

TLevelMarkers& TMapStore::MarkersOf(TMapKind kind, int map) {
  // Casting const away is sound because this overload runs only on a non-const store, and the
  // marker lists are plain members, not shared blanks.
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

// On a non-const store this overload is chosen for plain reads as well, and so takes the cell
// block of the active kind.
TMapCell& TMapStore::CellAt(int level, int x, int y) {
  return CellAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

std::uint8_t& TMapStore::VisitAt(int level, int x, int y) {
  return VisitAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

TCellTexts TMapStore::LutAt(int level, int x, int y) {
  return LutAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

// Returns by value, so the result stays valid after the cell's texts change, and asking never
// creates a text block.
TLutMob TMapStore::TextsAt(TMapKind kind, int map, int level, int x, int y) const {
  if (kind == mkForest) {
    const auto& part = ForestTextParts[map];
    if (!part)
      return {};
    return TLutMob{part->Cells[(x - 1) * kForestSide + (y - 1)], TLut{}};
  }
  const TLutMob* texts = TextsIfHeld(kind, map, level, x, y);
  return texts != nullptr ? *texts : NoTexts();
}

TLutMob TMapStore::TextsAt(int level, int x, int y) const {
  return TextsAt(MapKind, SelectedIndex(MapKind), LevelIndex(MapKind, level), x, y);
}

// Tests the texts where they lie; a map without a text block answers false for both, and a forest
// cell always answers false for the mob.
TMapStore::TTextsShown TMapStore::TextsShownAt(int level, int x, int y) const {
  const int map = SelectedIndex(MapKind);
  if (MapKind == mkForest) {
    const auto& part = ForestTextParts[map];
    return {part && !part->Cells[(x - 1) * kForestSide + (y - 1)].Text.empty(), false};
  }
  const TLutMob* texts = TextsIfHeld(MapKind, map, LevelIndex(MapKind, level), x, y);
  if (texts == nullptr)
    return {};
  return {!texts->Loot.Text.empty(), !texts->Mob.Text.empty()};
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
  // ShownLevel is a public field that may hold anything, and it would subscript the levels below.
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
  // At most 100 * 10000 for a fully known forest, which fits an int.
  const int scaled = 100 * known;
  int quotient = scaled / cellsPerPercent;
  const int remainder = scaled % cellsPerPercent;
  // Rounds up above one half, and at exactly one half only from an odd quotient. In a castle of
  // 1600 cells, 8 known give 800 / 1600, quotient 0 with a tie, so 0 stays; 24 known give quotient
  // 1 with a tie, so the result is 2.
  if (2 * remainder > cellsPerPercent || (2 * remainder == cellsPerPercent && quotient % 2 != 0)) {
    ++quotient;
  }
  return static_cast<std::uint8_t>(quotient);
}

// Row 1 is the top and column 1 the left, so cell (1, 1) gets walls at Top and Left and unknown
// sides elsewhere. Forest blanks also differ in TrapKind, so a zeroed cell cannot stand in for
// one.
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

// Blanks the held blocks in place instead of freeing them, since references handed out earlier
// must stay valid. Missing blocks are skipped because they already read as blank. HoldsCells and
// its siblings therefore answer the same before and after.
void TMapStore::ResetMaps() {
  for (TMapKind kind : {mkLabyrinth, mkCastle}) {
    const int part = LevelKind(kind);
    if (LevelSetParts[part]) {
      for (TLevelSet& levelSet : *LevelSetParts[part])
        FillBlank(levelSet, kind);
    }
    if (LevelVisitParts[part]) {
      for (TLabVisits& visits : *LevelVisitParts[part]) {
        for (TVisitLevel& level : visits.Levels)
          ClearVisits(level.Cells);
      }
    }
    for (auto& texts : LevelTextParts[part]) {
      if (!texts)
        continue;
      for (TLutMobLevel& level : texts->Levels)
        std::fill(level.Cells.begin(), level.Cells.end(), TLutMob{});
    }
  }
  if (ForestPart) {
    for (TForestMap& forest : *ForestPart)
      FillBlank(forest);
  }
  if (ForestVisitPart) {
    for (TForestVisits& visits : *ForestVisitPart)
      ClearVisits(visits.Cells);
  }
  for (auto& texts : ForestTextParts) {
    if (texts)
      std::fill(texts->Cells.begin(), texts->Cells.end(), TLut{});
  }
  // Only the levels and position are reset; the active kind, selected maps, stamina and the other
  // page state stay. Position -1 lies outside the 1-based cells, so InBounds refuses it.
  ShownLevel = 0;
  PlayerLevel = 0;
  PlayerX = -1;
  PlayerY = -1;
}

// A new block is filled with blanks before it is returned, so writing one cell leaves all the
// others reading as they did from the shared blank.
std::array<TLevelSet, 4>& TMapStore::LevelSets(TMapKind kind) {
  auto& part = LevelSetParts[LevelKind(kind)];
  if (!part)
    part = BlankLevelSets<TLevelSets>(kind);
  return *part;
}

const std::array<TLevelSet, 4>& TMapStore::LevelSets(TMapKind kind) const {
  const auto& part = LevelSetParts[LevelKind(kind)];
  return part ? *part : BlankLevelSetsOf(kind);
}

std::array<TForestMap, kForestCount>& TMapStore::Forests() {
  if (!ForestPart)
    ForestPart = BlankForests<TForests>();
  return *ForestPart;
}

const std::array<TForestMap, kForestCount>& TMapStore::Forests() const {
  return ForestPart ? *ForestPart : BlankForestsOf();
}

// Needs no fill step like the cells do: make_unique value-initializes the block, and a blank visit
// is zero.
std::array<TLabVisits, 4>& TMapStore::LevelVisits(TMapKind kind) {
  auto& part = LevelVisitParts[LevelKind(kind)];
  if (!part)
    part = std::make_unique<std::array<TLabVisits, 4>>();
  return *part;
}

std::array<TForestVisits, kForestCount>& TMapStore::ForestVisits() {
  if (!ForestVisitPart)
    ForestVisitPart = std::make_unique<std::array<TForestVisits, kForestCount>>();
  return *ForestVisitPart;
}

// Texts are taken for one map at a time, unlike cells and visits, which come for all maps of a
// kind together.
TLutMobs& TMapStore::LevelTexts(TMapKind kind, int map) {
  auto& part = LevelTextParts[LevelKind(kind)][map];
  if (!part)
    part = std::make_unique<TLutMobs>();
  return *part;
}

TForestLut& TMapStore::ForestTexts(int map) {
  auto& part = ForestTextParts[map];
  if (!part)
    part = std::make_unique<TForestLut>();
  return *part;
}

// Tells whether the block exists, not whether a cell differs from blank: a single call of a
// non-const accessor is enough to make it true.
bool TMapStore::HoldsCells(TMapKind kind) const {
  return kind == mkForest ? ForestPart != nullptr : LevelSetParts[LevelKind(kind)] != nullptr;
}

bool TMapStore::HoldsVisits(TMapKind kind) const {
  return kind == mkForest ? ForestVisitPart != nullptr
                          : LevelVisitParts[LevelKind(kind)] != nullptr;
}

bool TMapStore::HoldsTexts(TMapKind kind, int map) const {
  return kind == mkForest ? ForestTextParts[map] != nullptr
                          : LevelTextParts[LevelKind(kind)][map] != nullptr;
}

}  // namespace kronvel

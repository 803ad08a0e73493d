/*
 * Checks the in-memory map store: blank cells, reset, the known percentage, addressing and the
 * memory it holds. A cell is reached either by kind, map, level and place, or by level and place
 * alone, in which case MapKind and the index of that kind choose the map. Coordinates count from
 * 1, maps and levels from 0. The last tests check that memory for cells, visits and texts is taken
 * separately, and that a kind without it reads like one that was written and then reset.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "map/CellBlock.h"
#include "map/MapFile.h"
#include "map/TMapStore.h"

namespace kronvel {
namespace {

class MapStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
};

struct TBlankCase {
  TMapKind Kind;
  int X, Y;
  TWallKind Top, Right, Bottom, Left;
  std::uint8_t TrapKind;
};

TEST_F(MapStoreTest, BlankCellsHaveWallsOnlyOnThePlayableBorder) {
  // The same place can be border in one kind and interior in another: (30, 30) is a corner of a
  // labyrinth but has no walls in a castle, which is 40 wide. A blank trap kind is 255 in forests
  // and 0 elsewhere.
  const TBlankCase cases[] = {
      {mkLabyrinth, 1, 1, wkWall, wkUnknown, wkUnknown, wkWall, 0},
      {mkLabyrinth, 30, 30, wkUnknown, wkWall, wkWall, wkUnknown, 0},
      {mkLabyrinth, 15, 1, wkWall, wkUnknown, wkUnknown, wkUnknown, 0},
      {mkCastle, 30, 30, wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0},
      {mkCastle, 40, 1, wkWall, wkWall, wkUnknown, wkUnknown, 0},
      {mkForest, 50, 50, wkUnknown, wkUnknown, wkUnknown, wkUnknown, 255},
      {mkForest, 100, 100, wkUnknown, wkWall, wkWall, wkUnknown, 255},
  };
  for (const TBlankCase& blank : cases) {
    for (int map = 0; map < TMapStore::MapCount(blank.Kind); ++map) {
      for (int level = 0; level < TMapStore::LevelCount(blank.Kind); ++level) {
        SCOPED_TRACE(testing::Message() << int(blank.Kind) << " " << map << " " << level << " ("
                                        << blank.X << "," << blank.Y << ")");
        const TMapCell& cell = Store->CellAt(blank.Kind, map, level, blank.X, blank.Y);
        EXPECT_EQ(cell.Top, blank.Top);
        EXPECT_EQ(cell.Right, blank.Right);
        EXPECT_EQ(cell.Bottom, blank.Bottom);
        EXPECT_EQ(cell.Left, blank.Left);
        EXPECT_EQ(cell.TrapKind, blank.TrapKind);
        // The bytes are added as int, so the sum is 0 only if each of the six is 0.
        EXPECT_EQ(cell.Known + cell.WayUp + cell.WayDown + cell.Exit + cell.Trap + cell.Flag, 0);
      }
    }
  }
}

TEST_F(MapStoreTest, ResetRestoresBlankStateButKeepsMarkersAndUnusedLabyrinthCells) {
  // A wrong level number is repaired by the reset, which gives each level its index again.
  Store->LevelSets(mkLabyrinth)[1].Levels[4].LevelNo = 77;
  Store->CellAt(mkLabyrinth, 1, 4, 3, 3).Known = 1;
  Store->LevelSets(mkLabyrinth)[1].Levels[4].Cells[34][35].Known = 9;  // cell (35, 36)
  Store->VisitAt(mkCastle, 2, 9, 40, 40) = 1;
  Store->LutAt(mkForest, 7, 0, 100, 1).Loot.Text = "меч";
  // Mob can be used here because labyrinth cells have one; for forest cells the pointer is null.
  Store->LutAt(mkLabyrinth, 0, 0, 1, 1).Mob->Text = "Крыса\r";
  Store->LabMarkers[0].Items.push_back({0, 1, 1, "вход"});
  Store->PlayerX = 5;
  Store->ShownLevel = 3;

  Store->ResetMaps();

  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[1].Levels[4].LevelNo, 4);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 4, 3, 3), TMapStore::BlankCell(mkLabyrinth, 3, 3));
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[1].Levels[4].Cells[34][35].Known, 9);
  EXPECT_EQ(Store->VisitAt(mkCastle, 2, 9, 40, 40), 0);
  EXPECT_TRUE(Store->LutAt(mkForest, 7, 0, 100, 1).Loot.Text.empty());
  EXPECT_TRUE(Store->LutAt(mkLabyrinth, 0, 0, 1, 1).Mob->Text.empty());
  EXPECT_EQ(Store->LabMarkers[0].Items.size(), 1u);
  // Coordinates start at 1, so -1 is no place on a map.
  EXPECT_EQ(Store->PlayerX, -1);
  EXPECT_EQ(Store->PlayerY, -1);
  EXPECT_EQ(Store->ShownLevel, 0);
}

struct TPercentCase {
  TMapKind Kind;
  int Known;
  int Percent;
};

TEST_F(MapStoreTest, KnownPercentRoundsHalvesToEven) {
  // A castle level has 1600 cells, so 8, 24, 40 and 56 known ones are 0.5, 1.5, 2.5 and 3.5
  // percent and give 0, 2, 2 and 4. Other values round to the nearest: 5 of 900 is 0.56 and gives
  // 1.
  const TPercentCase cases[] = {
      {mkLabyrinth, 900, 100}, {mkLabyrinth, 4, 0}, {mkLabyrinth, 5, 1}, {mkLabyrinth, 0, 0},
      {mkCastle, 8, 0},        {mkCastle, 24, 2},   {mkCastle, 40, 2},   {mkCastle, 56, 4},
      {mkCastle, 1600, 100},   {mkForest, 50, 0},   {mkForest, 150, 2},  {mkForest, 9999, 100},
  };
  for (const TPercentCase& percent : cases) {
    SCOPED_TRACE(testing::Message() << int(percent.Kind) << " with " << percent.Known);
    Store->ResetMaps();
    Store->MapKind = percent.Kind;
    // Indices other than 0 keep the selected map apart from map 0, where a stray known cell is set
    // below.
    Store->LabIndex = Store->CastleIndex = 2;
    Store->ForestIndex = 5;
    Store->ShownLevel = percent.Kind == mkForest ? 0 : 7;
    const int size = TMapStore::MapSize(percent.Kind);
    for (int i = 0; i < percent.Known; ++i) {
      // Fills column by column: with size 40, i = 45 lands at x = 45 / 40 + 1 = 2 and y = 45 % 40
      // + 1 = 6.
      Store->CellAt(Store->ShownLevel, i / size + 1, i % size + 1).Known = 1;
    }
    // Known cells elsewhere do not count.
    Store->CellAt(percent.Kind, 0, 0, 1, 1).Known = 1;
    EXPECT_EQ(Store->KnownPercent(), percent.Percent);
  }
}

TEST_F(MapStoreTest, KnownPercentIgnoresLabyrinthCellsOutsideThePlayableArea) {
  // Marks the 1600 stored cells, after which the 900 playable ones are cleared. The 700 left over
  // must not count.
  for (auto& column : Store->LevelSets(mkLabyrinth)[0].Levels[0].Cells) {
    for (TMapCell& cell : column)
      cell.Known = 1;
  }
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 30; ++y)
      Store->CellAt(mkLabyrinth, 0, 0, x, y).Known = 0;
  }
  EXPECT_EQ(Store->KnownPercent(), 0);
}

TEST_F(MapStoreTest, ForestLevelOneIsTheSameCellAsLevelZero) {
  Store->MapKind = mkForest;
  Store->ForestIndex = 3;
  // Comparing addresses proves that both levels share one object, so a write through either is
  // seen through the other. Level 1 is therefore in bounds for a forest, and level 2 is not.
  EXPECT_EQ(&Store->CellAt(1, 42, 17), &Store->CellAt(0, 42, 17));
  EXPECT_EQ(&Store->CellAt(1, 42, 17), &Store->CellAt(mkForest, 3, 0, 42, 17));
  EXPECT_EQ(&Store->VisitAt(1, 42, 17), &Store->VisitAt(0, 42, 17));
  EXPECT_TRUE(TMapStore::InBounds(mkForest, 1, 100, 100));
  EXPECT_FALSE(TMapStore::InBounds(mkForest, 2, 1, 1));
  EXPECT_FALSE(TMapStore::InBounds(mkLabyrinth, 0, 31, 1));
  EXPECT_FALSE(TMapStore::InBounds(mkCastle, 10, 1, 1));
  EXPECT_FALSE(TMapStore::InBounds(mkCastle, 0, 0, 1));
  EXPECT_FALSE(TMapStore::InBounds(mkLabyrinth, -1, 1, 1));
}

TEST_F(MapStoreTest, ActiveMapFollowsKindAndSelection) {
  Store->LabIndex = 1;
  Store->CastleIndex = 2;
  Store->ForestIndex = 6;
  Store->MapKind = mkCastle;
  EXPECT_EQ(Store->ActiveMap().Index, 2);
  EXPECT_EQ(&Store->CellAt(4, 5, 6), &Store->CellAt(mkCastle, 2, 4, 5, 6));
  // Without arguments MarkersOf follows the active kind and map, as the short form of CellAt does.
  EXPECT_EQ(&Store->MarkersOf(), &Store->CastleMarkers[2]);
  Store->MapKind = mkForest;
  EXPECT_EQ(Store->ActiveMap().Index, 6);
  EXPECT_EQ(Store->LutAt(0, 1, 1).Mob, nullptr);
}

// Every cell, visit and text of a kind as a store reads them through its
// const face.
std::vector<std::uint8_t> KindAsRead(const TMapStore& store, TMapKind kind) {
  std::vector<std::uint8_t> bytes;
  AppendCellBlock(bytes, store, kind);
  const int size = TMapStore::MapSize(kind);
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
      for (int x = 1; x <= size; ++x) {
        for (int y = 1; y <= size; ++y) {
          bytes.push_back(store.VisitAt(kind, map, level, x, y));
          const TLutMob texts = store.TextsAt(kind, map, level, x, y);
          // A text counts only as empty or not, which is enough here since the stores compared
          // should hold none.
          bytes.push_back(texts == TLutMob{} ? 0 : 1);
        }
      }
    }
  }
  return bytes;
}

TEST_F(MapStoreTest, AKindNeverWrittenHoldsNoMemoryAndReadsAsOneWrittenBlank) {
  auto written = TMapStore::Create();
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    SCOPED_TRACE(int(kind));
    EXPECT_FALSE(Store->HoldsCells(kind));
    EXPECT_FALSE(Store->HoldsVisits(kind));
    EXPECT_FALSE(Store->HoldsTexts(kind, 1));
    // Access through the non-const store takes the memory, for cells and visits by kind and for
    // texts by map: map 1 holds texts, map 0 does not.
    written->CellAt(kind, 1, 0, 3, 4).Known = 1;
    written->VisitAt(kind, 1, 0, 3, 4) = 1;
    written->LutAt(kind, 1, 0, 3, 4).Loot = {"Меч", ""};
    EXPECT_TRUE(written->HoldsCells(kind) && written->HoldsVisits(kind));
    EXPECT_TRUE(written->HoldsTexts(kind, 1));
    EXPECT_FALSE(written->HoldsTexts(kind, 0));
  }
  written->ResetMaps();
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    SCOPED_TRACE(int(kind));
    // as_const selects the const overloads, so the untouched store is read without going through
    // the access meant for writing.
    EXPECT_EQ(KindAsRead(std::as_const(*Store), kind), KindAsRead(std::as_const(*written), kind));
    EXPECT_EQ(BuildMapFileImage(*Store, kind), BuildMapFileImage(*written, kind));
  }
}

TEST_F(MapStoreTest, LoadingALabyrinthFileTakesOnlyTheLabyrinthCells) {
  auto source = TMapStore::Create();
  source->CellAt(mkLabyrinth, 2, 5, 7, 8).Known = 1;
  const std::vector<std::uint8_t> image = BuildMapFileImage(*source, mkLabyrinth);
  ASSERT_TRUE(LoadMapImage(*Store, mkLabyrinth, image, "lab.qrx"));
  EXPECT_TRUE(Store->HoldsCells(mkLabyrinth));
  EXPECT_FALSE(Store->HoldsCells(mkCastle) || Store->HoldsCells(mkForest));
  // A map file brings neither visits nor texts, so loading one must not take memory for them.
  EXPECT_FALSE(Store->HoldsVisits(mkLabyrinth) || Store->HoldsTexts(mkLabyrinth, 2));
  EXPECT_EQ(std::as_const(*Store).CellAt(mkLabyrinth, 2, 5, 7, 8).Known, 1);
}

}  // namespace
}  // namespace kronvel

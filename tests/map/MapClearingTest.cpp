/*
 * Exercises the functions that wipe visits or exploration from a TMapStore, and the helpers that
 * pick a map kind and a level. The clearing tests start from ExploredStore, which puts the same
 * marks at cell (2, 3), call a clearing function and read the marks back through Visited and
 * Known. The level-wide functions take nothing but the store, so the kind, index and level fields
 * must be set before they are called. The selection tests start from a blank store.
 */
#include "map/MapClearing.h"

#include <gtest/gtest.h>

namespace kronvel {
namespace {

// Known, visited cells with texts on every map of every kind at (2, 3).
std::unique_ptr<TMapStore> ExploredStore() {
  auto store = TMapStore::Create();
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
        TMapCell& cell = store->CellAt(kind, map, level, 2, 3);
        cell.Known = 1;
        cell.Top = wkRedDoor;
        cell.Trap = 1;
        store->VisitAt(kind, map, level, 2, 3) = 1;
        store->LutAt(kind, map, level, 2, 3).Loot.Text = "loot";
      }
    }
    // Markers go into map 0 of the kind only, once per kind and not once per level.
    store->MarkersOf(kind, 0).Items.push_back({0, 2, 3, "m"});
  }
  return store;
}

bool Visited(TMapStore& store, TMapKind kind, int map, int level) {
  return store.VisitAt(kind, map, level, 2, 3) != 0;
}
bool Known(TMapStore& store, TMapKind kind, int map, int level) {
  return store.CellAt(kind, map, level, 2, 3).Known != 0;
}

TEST(MapClearing, LevelVisitsUseThePlayersLevelNotTheShownOne) {
  auto store = ExploredStore();
  store->LabIndex = 1;
  store->PlayerLevel = 2;
  // The shown level differs from the player's, so clearing by the wrong field would wipe level 5
  // and leave level 2. MapKind is not set: the test relies on a new store starting on the
  // labyrinths.
  store->ShownLevel = 5;
  ClearLevelVisits(*store);
  EXPECT_FALSE(Visited(*store, mkLabyrinth, 1, 2));
  EXPECT_TRUE(Visited(*store, mkLabyrinth, 1, 5));
  EXPECT_TRUE(Visited(*store, mkLabyrinth, 0, 2));
  EXPECT_TRUE(Known(*store, mkLabyrinth, 1, 2));
  EXPECT_EQ(store->LutAt(mkLabyrinth, 1, 2, 2, 3).Loot.Text, "loot");
}

TEST(MapClearing, LevelVisitsOfAForestTouchOnlyTheSelectedForest) {
  auto store = ExploredStore();
  store->MapKind = mkForest;
  store->ForestIndex = 6;
  store->PlayerLevel = 4;  // no meaning in a forest
  ClearLevelVisits(*store);
  for (int forest = 0; forest < kForestCount; ++forest) {
    EXPECT_EQ(Visited(*store, mkForest, forest, 0), forest != 6) << forest;
  }
}

TEST(MapClearing, AllExploredOfCastlesLeavesLabyrinthsAndTheWalls) {
  auto store = ExploredStore();
  ClearAllExplored(*store, mkCastle);
  for (int map = 0; map < kCastleCount; ++map) {
    for (int level = 0; level < kLevelCount; ++level) {
      EXPECT_FALSE(Known(*store, mkCastle, map, level));
      EXPECT_FALSE(Visited(*store, mkCastle, map, level));
      EXPECT_TRUE(store->LutAt(mkCastle, map, level, 2, 3).Loot.Text.empty());
      const TMapCell& cell = store->CellAt(mkCastle, map, level, 2, 3);
      // Walls and traps outlive the clearing; what goes is the known mark, the visit and the text.
      EXPECT_EQ(cell.Top, wkRedDoor);
      EXPECT_EQ(cell.Trap, 1);
    }
  }
  EXPECT_TRUE(Known(*store, mkLabyrinth, 3, 9));
  EXPECT_TRUE(Visited(*store, mkForest, 7, 0));
  EXPECT_EQ(store->MarkersOf(mkCastle, 0).Items.size(), 1u);
}

TEST(MapClearing, AllVisitsAndLevelExplored) {
  auto store = ExploredStore();
  ClearAllVisits(*store, mkLabyrinth);
  EXPECT_FALSE(Visited(*store, mkLabyrinth, 3, 9));
  EXPECT_TRUE(Known(*store, mkLabyrinth, 3, 9));
  EXPECT_TRUE(Visited(*store, mkCastle, 0, 0));

  store->MapKind = mkCastle;
  store->CastleIndex = 3;
  store->PlayerLevel = 7;
  ClearLevelExplored(*store);
  EXPECT_FALSE(Known(*store, mkCastle, 3, 7));
  EXPECT_TRUE(Known(*store, mkCastle, 3, 6));
  EXPECT_TRUE(Known(*store, mkCastle, 2, 7));
}

TEST(MapSelection, ForestResetsTheLevelsOtherKindsKeepThem) {
  auto store = TMapStore::Create();
  store->ShownLevel = 4;
  store->PlayerLevel = 3;
  SelectMapKind(*store, mkCastle);
  EXPECT_EQ(store->MapKind, mkCastle);
  EXPECT_EQ(store->ShownLevel, 4);
  // The grid side is the playable side plus 2: 40 gives 42, 100 gives 102 and 30 gives 32.
  EXPECT_EQ(GridSideOf(mkCastle), 42);
  SelectMapKind(*store, mkForest);
  EXPECT_EQ(store->ShownLevel, 0);
  EXPECT_EQ(store->PlayerLevel, 0);
  EXPECT_EQ(GridSideOf(mkForest), 102);
  EXPECT_EQ(GridSideOf(mkLabyrinth), 32);
}

TEST(MapSelection, LevelText) {
  // The second argument of LevelFromText is the fallback for text that is no number, so "x", ""
  // and "3a" give 4. Numbers are clamped to 0..9, even one too long for an integer, and spaces
  // around them are ignored.
  const struct {
    const char* Text;
    int Level;
  } cases[] = {{"5", 5},  {" 7 ", 7}, {"x", 4}, {"", 4},   {"9", 9},  {"10", 9},
               {"11", 9}, {"12", 9},  {"0", 0}, {"-1", 0}, {"-3", 0}, {"99999999999999999999", 9},
               {"3a", 4}};
  for (const auto& c : cases)
    EXPECT_EQ(LevelFromText(c.Text, 4), c.Level) << c.Text;
}

TEST(MapSelection, KnownPercent) {
  auto store = TMapStore::Create();
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 3; ++y)
      store->CellAt(mkLabyrinth, 0, 0, x, y).Known = 1;
  }
  // 30 columns of 3 cells make 90 known cells out of 30 * 30 = 900, which is 10 percent.
  EXPECT_EQ(store->KnownPercent(), 10);
}

}  // namespace
}  // namespace kronvel

/*
 * Checks how one cell record is written into the store: the cell itself becomes known and visited,
 * and each of the four neighbours gets the side it shares with it. The tests begin with a fresh
 * store of one map kind, call CellUpdate and read back the cell, its neighbours and the result's
 * flags. They also cover where the kinds differ: unknown sides, map bounds and the levels of a
 * forest.
 */
#include <gtest/gtest.h>

#include <memory>

#include "map/CellUpdate.h"

namespace kronvel {
namespace {

// A store as after start-up, with kind active.
std::unique_ptr<TMapStore> FreshStore(TMapKind kind) {
  auto store = TMapStore::Create();
  store->MapKind = kind;
  return store;
}

TMapCell Record(TWallKind top, TWallKind right, TWallKind bottom, TWallKind left) {
  TMapCell cell;
  cell.Top = top;
  cell.Right = right;
  cell.Bottom = bottom;
  cell.Left = left;
  // A value unlike the blank cell's, so that a test can see the trap kind carried over.
  cell.TrapKind = 3;
  return cell;
}

TEST(CellUpdate, WritesTheCellKnownAndVisited) {
  auto store = FreshStore(mkCastle);
  store->CastleIndex = 2;
  const TMapCell record = Record(wkWall, wkRedDoor, wkPassage, wkGoldDoor);
  const auto result = CellUpdate(*store, 4, 10, 11, record);
  EXPECT_TRUE(result.Written);
  // Level 4 was written while the fresh store shows level 0; the last check of this test writes to
  // level 0 and gets true.
  EXPECT_FALSE(result.OnShownLevel);
  TMapCell expected = record;
  expected.Known = 1;
  EXPECT_EQ(store->CellAt(mkCastle, 2, 4, 10, 11), expected);
  EXPECT_EQ(store->VisitAt(mkCastle, 2, 4, 10, 11), 1);
  EXPECT_EQ(store->CellAt(mkCastle, 0, 4, 10, 11).Known, 0);  // other maps untouched
  // Neighbours get their facing side and nothing else.
  EXPECT_EQ(store->CellAt(mkCastle, 2, 4, 10, 10).Bottom, wkWall);
  EXPECT_EQ(store->CellAt(mkCastle, 2, 4, 11, 11).Left, wkRedDoor);
  EXPECT_EQ(store->CellAt(mkCastle, 2, 4, 10, 12).Top, wkPassage);
  // Working on a copy, the one side that changed is set back to unknown; the rest must then equal
  // a blank cell.
  TMapCell left = store->CellAt(mkCastle, 2, 4, 9, 11);
  EXPECT_EQ(left.Right, wkGoldDoor);
  left.Right = wkUnknown;
  EXPECT_EQ(left, TMapStore::BlankCell(mkCastle, 9, 11));
  EXPECT_EQ(store->VisitAt(mkCastle, 2, 4, 9, 11), 0);
  EXPECT_TRUE(CellUpdate(*store, 0, 1, 1, record).OnShownLevel);
}

TEST(CellUpdate, UnknownSidesAreCopiedOnlyOutsideLabyrinths) {
  struct TCase {
    TMapKind Kind;
    TWallKind Expected;
  };
  // The unknown left side of cell 5, 6 faces the right side of cell 4, 6. In a labyrinth the wall
  // already there stays; in a castle or forest it becomes unknown.
  for (const TCase c :
       {TCase{mkLabyrinth, wkWall}, TCase{mkCastle, wkUnknown}, TCase{mkForest, wkUnknown}}) {
    auto store = FreshStore(c.Kind);
    store->CellAt(0, 4, 6).Right = wkWall;
    CellUpdate(*store, 0, 5, 6, Record(wkPassage, wkPassage, wkPassage, wkUnknown));
    EXPECT_EQ(store->CellAt(0, 4, 6).Right, c.Expected) << int(c.Kind);
    EXPECT_EQ(store->CellAt(0, 6, 6).Left, wkPassage);
  }
}

TEST(CellUpdate, OutsideTheBoundsNothingHappens) {
  struct TCase {
    TMapKind Kind;
    int Level, X, Y;
  };
  // Each row has one value out of range: labyrinth levels end at 9 and sides at 30, castle sides
  // at 40, forest levels at 1 and sides at 100.
  const TCase cases[] = {{mkLabyrinth, 10, 5, 5}, {mkLabyrinth, -1, 5, 5}, {mkLabyrinth, 0, 0, 5},
                         {mkLabyrinth, 0, 31, 5}, {mkLabyrinth, 0, 5, 31}, {mkCastle, 0, 41, 1},
                         {mkForest, 2, 5, 5},     {mkForest, 0, 101, 5}};
  for (const TCase& c : cases) {
    auto store = FreshStore(c.Kind);
    const auto result =
        CellUpdate(*store, c.Level, c.X, c.Y, Record(wkWall, wkWall, wkWall, wkWall));
    EXPECT_FALSE(result.Written);
    EXPECT_EQ(store->KnownPercent(), 0);
    // The last column is the one to compare: an update at x 31 that went ahead would change the
    // right side of the cell at x 30.
    const int size = TMapStore::MapSize(c.Kind);
    for (int level = 0; level < TMapStore::LevelCount(c.Kind); ++level) {
      for (int y = 1; y <= size; ++y) {
        EXPECT_EQ(store->CellAt(level, size, y), TMapStore::BlankCell(c.Kind, size, y));
      }
    }
  }
}

TEST(CellUpdate, TheLabyrinthBorderHasNoNeighbours) {
  auto store = FreshStore(mkLabyrinth);
  // The store has a place at 31, just past the last cell, 30. A gold door there would turn into a
  // passage if the update treated it as a neighbour.
  store->CellAt(0, 31, 5).Left = wkGoldDoor;
  store->CellAt(0, 5, 31).Top = wkGoldDoor;
  CellUpdate(*store, 0, 30, 5, Record(wkWall, wkPassage, wkWall, wkWall));
  CellUpdate(*store, 0, 5, 30, Record(wkWall, wkWall, wkPassage, wkWall));
  EXPECT_EQ(store->CellAt(0, 31, 5).Left, wkGoldDoor);
  EXPECT_EQ(store->CellAt(0, 5, 31).Top, wkGoldDoor);
}

TEST(CellUpdate, ForestLevelsOneAndZeroAreTheSameCell) {
  auto store = FreshStore(mkForest);
  EXPECT_TRUE(CellUpdate(*store, 1, 50, 50, Record(wkWall, wkWall, wkWall, wkWall)).Written);
  EXPECT_EQ(store->CellAt(0, 50, 50).Known, 1);
  EXPECT_EQ(store->CellAt(0, 50, 50).TrapKind, 3);  // written as given
}

}  // namespace
}  // namespace kronvel

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RouteTestMaps.h"
#include "route/TRouteFinder.h"

namespace kronvel {
namespace {

using testing::FillSides;
using testing::SetSide;

// A direction and its opposite add up to 3, and the numbers rise in the order in which the walk
// back tries the neighbours.
constexpr int kUp = 0, kLeft = 1, kRight = 2, kDown = 3;

class FindTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store->MapKind = mkCastle;
    FillSides(*Store, 0, wkPassage);
  }

  TFindResult Find(TGridCell start, TGridCell finish, bool passDoors = true,
                   bool passTraps = false) {
    // The last argument asks for the failure message; with false a failed search returns an empty
    // one.
    return Finder.FindTrack(*Store, start, finish, passDoors, passTraps, Route, true);
  }

  // The framework builds a new fixture for every test, so map edits, toggled options and callbacks
  // do not carry over.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRouteFinder Finder;
  TTrackArray Route;
};

TEST_F(FindTrackTest, StraightRouteRunsFromFinishToStartAndCopiesAsText) {
  const TFindResult found = Find({12, 7}, {12, 5});
  ASSERT_TRUE(found.Found);
  EXPECT_FALSE(found.ShowNotFound);
  EXPECT_EQ(RouteText(Route), " 12x5 12x6 12x7");
  EXPECT_EQ(Route.Count, 3);
  EXPECT_EQ(RouteText(TTrackArray{}), "");
}

TEST_F(FindTrackTest, NeighboursAcrossAPassageGiveTwoPoints) {
  // Doors are not passed here, so a plain passage must be enough. The route holds both end cells,
  // hence two points for one step.
  ASSERT_TRUE(Find({4, 4}, {5, 4}, false).Found);
  EXPECT_EQ(RouteText(Route), " 5x4 4x4");
}

// On an open level every cell has two nearer neighbours; the walk back
// takes up, then left, then right, then down.
TEST_F(FindTrackTest, TiesPreferUpLeftRightDown) {
  // From 5x5 up is nearer twice, giving 5x4 and 5x3. Above that, 5x2 would lead away from the
  // start, so the walk turns left to 4x3 and 3x3.
  ASSERT_TRUE(Find({3, 3}, {5, 5}).Found);
  EXPECT_EQ(RouteText(Route), " 5x5 5x4 5x3 4x3 3x3");
  // The reverse is not the same route turned round: from 3x3 both up and left lead away from the
  // start at 5x5, so right is taken until column 5 and then down.
  ASSERT_TRUE(Find({5, 5}, {3, 3}).Found);
  EXPECT_EQ(RouteText(Route), " 3x3 4x3 5x3 5x4 5x5");
}

TEST_F(FindTrackTest, NoRouteEmptiesTheRouteAndAsksForTheMessage) {
  Route.Append({0, 1, 1});
  // Start and finish on one cell.
  TFindResult result = Find({6, 6}, {6, 6});
  EXPECT_FALSE(result.Found);
  EXPECT_TRUE(result.ShowNotFound);
  EXPECT_EQ(Route, TTrackArray{});
  // Walled in.
  for (int direction : {kUp, kLeft, kRight, kDown})
    SetSide(*Store, 0, 20, 20, direction, wkWall);
  result = Find({20, 20}, {1, 1});
  EXPECT_FALSE(result.Found);
  EXPECT_TRUE(result.ShowNotFound);
  EXPECT_FALSE(Finder.FindTrack(*Store, {20, 20}, {1, 1}, true, true, Route, false).ShowNotFound);
}

TEST_F(FindTrackTest, StartOrFinishOffTheMapIsNoRoute) {
  const std::vector<TGridCell> outside = {{-1, -1}, {0, 5}, {5, 0}, {41, 5}, {5, 41}, {1000, 1}};
  for (const TGridCell cell : outside) {
    EXPECT_FALSE(Find(cell, {3, 3}).Found) << cell.X << "," << cell.Y;
    EXPECT_TRUE(Find({3, 3}, cell).ShowNotFound) << cell.X << "," << cell.Y;
  }
  // A labyrinth's stored columns 31..40 are not part of its map.
  Store->MapKind = mkLabyrinth;
  FillSides(*Store, 0, wkPassage);
  EXPECT_TRUE(Find({30, 5}, {29, 5}).Found);
  EXPECT_FALSE(Find({31, 5}, {30, 5}).Found);
  EXPECT_FALSE(Find({30, 5}, {31, 5}).Found);
}

TEST_F(FindTrackTest, DoorsPassOnlyWhenIgnoringDoorsAndUnknownSidesNever) {
  // A wall down the whole height between columns 10 and 11 leaves the side at row 20 as the one
  // crossing, so its kind alone decides the result.
  for (int y = 1; y <= 40; ++y)
    SetSide(*Store, 0, 10, y, kRight, wkWall);
  SetSide(*Store, 0, 10, 20, kRight, wkRedDoor);
  EXPECT_TRUE(Find({5, 20}, {15, 20}, true).Found);
  EXPECT_FALSE(Find({5, 20}, {15, 20}, false).Found);
  // Passing doors does not extend to a side nobody has seen yet.
  SetSide(*Store, 0, 10, 20, kRight, wkUnknown);
  EXPECT_FALSE(Find({5, 20}, {15, 20}, true).Found);
}

TEST_F(FindTrackTest, TrapCellsAreReachedButNeverLeftWhenAvoided) {
  Store->CellAt(mkCastle, 0, 0, 8, 8).Trap = 1;
  // The wave may enter a trap cell but does not spread from it while traps are avoided. A start on
  // a trap therefore leads nowhere, whereas a finish on one is found.
  EXPECT_FALSE(Find({8, 8}, {8, 10}, true, false).Found);
  EXPECT_TRUE(Find({8, 8}, {8, 10}, true, true).Found);
  EXPECT_TRUE(Find({8, 10}, {8, 8}, true, false).Found);
  EXPECT_TRUE(Find({8, 10}, {8, 8}, true, true).Found);
  // A trap in the way is walked round.
  ASSERT_TRUE(Find({8, 7}, {8, 9}, true, false).Found);
  // Going round costs four steps where the straight way takes two, hence five points against
  // three.
  EXPECT_EQ(RouteText(Route), " 8x9 7x9 7x8 7x7 8x7");
  ASSERT_TRUE(Find({8, 7}, {8, 9}, true, true).Found);
  EXPECT_EQ(RouteText(Route), " 8x9 8x8 8x7");
}

// The walk back takes only the sides the wave crossed, in its direction: a
// side known on one cell of a pair only (a wall seen from one side, a side
// unknown on the other) never puts on the route a step the wave did not
// take, the start beside the walk is no short cut behind a wall, and the
// route always runs back to the start. Of the nearer cells the wave came
// from, the first whose side the cell itself calls passable is taken.
TEST_F(FindTrackTest, TheRouteGoesBackOverTheSidesTheWavePassed) {
  struct TRow {
    const char* Name;
    TGridCell Finish;  // the start is (5, 5)
    TGridCell Edit;    // the cell whose side is set
    int Direction;
    TWallKind Side;
    bool Mirror;
    bool PassDoors;
    const char* Route;
  };
  const TRow rows[] = {
      {"passage", {5, 6}, {5, 5}, kDown, wkPassage, true, true, " 5x6 5x5"},
      {"wall both ways", {5, 6}, {5, 5}, kDown, wkWall, true, true, " 5x6 4x6 4x5 5x5"},
      {"wall seen from the start only",
       {5, 6},
       {5, 5},
       kDown,
       wkWall,
       false,
       true,
       " 5x6 4x6 4x5 5x5"},
      {"wall seen from the finish only", {5, 6}, {5, 6}, kUp, wkWall, false, true, " 5x6 5x5"},
      {"wall seen from the finish only, another nearer cell open",
       {6, 6},
       {6, 6},
       kUp,
       wkWall,
       false,
       true,
       " 6x6 5x6 5x5"},
      {"wall seen from a nearer cell only",
       {6, 6},
       {6, 5},
       kDown,
       wkWall,
       false,
       true,
       " 6x6 5x6 5x5"},
      {"unknown on the finish's side, doors passed",
       {5, 7},
       {5, 7},
       kUp,
       wkUnknown,
       false,
       true,
       " 5x7 5x6 5x5"},
      {"unknown on the finish's side, doors not passed",
       {5, 7},
       {5, 7},
       kUp,
       wkUnknown,
       false,
       false,
       " 5x7 5x6 5x5"},
  };
  for (const TRow& row : rows) {
    FillSides(*Store, 0, wkPassage);
    SetSide(*Store, 0, row.Edit.X, row.Edit.Y, row.Direction, row.Side, row.Mirror);
    ASSERT_TRUE(Find({5, 5}, row.Finish, row.PassDoors).Found) << row.Name;
    EXPECT_EQ(RouteText(Route), row.Route) << row.Name;
  }
}

// A serpent through the whole forest: the longest route there is.
void BuildForestSerpent(TMapStore& store) {
  store.MapKind = mkForest;
  FillSides(store, 0, wkPassage);
  for (int y = 1; y < 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      // Odd rows open downward at x 100 and even rows at x 1, so a route from (1, 1) to (1, 100)
      // must run along each row in full: 100 rows of 100 cells, 10000 points.
      const bool gap = (y % 2 == 1) ? x == 100 : x == 1;
      if (!gap)
        SetSide(store, 0, x, y, kDown, wkWall);
    }
  }
}

// The longest route there is, found in one go: the search has no turn to
// give away, and its result is the whole route.
TEST_F(FindTrackTest, TheLongestForestRouteIsFoundWhole) {
  BuildForestSerpent(*Store);
  Finder.SetStart(1, 1);
  Finder.SetFinish(1, 100);
  ASSERT_TRUE(Finder.Search(*Store).Found);
  EXPECT_EQ(Finder.Track.Count, 100 * 100);
  EXPECT_EQ(Finder.Track.Points.front(), (TTrackPoint{0, 1, 100}));
  EXPECT_EQ(Finder.Track.Points.back(), (TTrackPoint{0, 1, 1}));
}

TEST_F(FindTrackTest, SearchCommandUsesShownLevelAndTheMenuOptions) {
  Store->ShownLevel = 3;
  FillSides(*Store, 3, wkPassage);
  for (int y = 1; y <= 40; ++y)
    SetSide(*Store, 3, 10, y, kRight, wkWall);
  SetSide(*Store, 3, 10, 20, kRight, wkGreenDoor);
  Store->CellAt(mkCastle, 0, 3, 5, 20).Trap = 1;
  Finder.SetStart(5, 20);
  Finder.SetFinish(15, 20);
  EXPECT_FALSE(Finder.Search(*Store).Found);  // the start is a trap, avoided
  Finder.ToggleAvoidTraps();
  ASSERT_TRUE(Finder.Search(*Store).Found);
  EXPECT_EQ(Finder.TrackLevel, 3);
  EXPECT_EQ(Finder.Track.Points.front(), (TTrackPoint{3, 15, 20}));
  EXPECT_EQ(Finder.Track.Count, 11);
  Finder.ToggleIgnoreDoors();
  EXPECT_FALSE(Finder.Search(*Store).Found);
  EXPECT_EQ(Finder.Track.Count, 0);
}

TEST_F(FindTrackTest, ClearUnsetsStartAndFinish) {
  Finder.SetStart(2, 2);
  Finder.SetFinish(4, 2);
  ASSERT_TRUE(Finder.Search(*Store).Found);
  Finder.Clear();
  EXPECT_EQ(Finder.CopyRouteText(), "");
  // The unset cell lies off the map, which is why the next search fails without a special case
  // here.
  EXPECT_EQ(Finder.StartCell, (TGridCell{-1, -1}));
  EXPECT_FALSE(Finder.Search(*Store).Found);
}

// The bytes just past a labyrinth's last level hold an open level with one
// unknown side; only the levels the map has are searched.
TEST_F(FindTrackTest, OnlyTheLevelsOfTheMapAreSearched) {
  auto open = TMapStore::Create();
  FillSides(*open, 0, wkPassage);
  SetSide(*open, 0, 10, 3, kUp, wkUnknown, false);
  const TMapLevel& level = open->LevelSets(mkLabyrinth)[0].Levels[0];
  Store->MapKind = mkLabyrinth;
  Store->LevelSets(mkLabyrinth)[0].Levels[kLevelCount - 1] = level;
  static_assert(sizeof(Store->LevelSets(mkLabyrinth)) >= 2 * sizeof(TLevelSet));
  std::memcpy(reinterpret_cast<unsigned char*>(&Store->LevelSets(mkLabyrinth)[1]), &level,
              sizeof level);
  for (const int shown : {kLevelCount - 1, kLevelCount, -1}) {
    SCOPED_TRACE(shown);
    const bool stored = shown >= 0 && shown < kLevelCount;
    Finder.TrackLevel = shown;
    EXPECT_EQ(Find({3, 3}, {5, 5}).Found, stored);
    EXPECT_EQ(Route.Points.empty(), !stored);
    EXPECT_EQ(Finder.FindNearestUnknown(*Store, {10, 10}, true, false, Route).Found, stored);
    EXPECT_EQ(Route.Points.empty(), !stored);
  }
}

}  // namespace
}  // namespace kronvel

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RouteTestMaps.h"
#include "route/TRouteFinder.h"

namespace kronvel {
namespace {

constexpr int kUp = 0;
constexpr int kRight = 2;
constexpr int kDown = 3;

// An open labyrinth level 1 where nothing is unknown.
std::unique_ptr<TMapStore> OpenLevel() {
  auto store = TMapStore::Create();
  store->MapKind = mkLabyrinth;
  testing::FillSides(*store, 1, wkPassage);
  return store;
}

TTrackArray Explore(const TMapStore& store, TGridCell start, bool passDoors = true,
                    bool passTraps = false, bool* found = nullptr) {
  TRouteFinder finder;
  finder.TrackLevel = 1;
  TTrackArray route;
  const TFindResult result = finder.FindNearestUnknown(store, start, passDoors, passTraps, route);
  if (found != nullptr)
    *found = result.Found;
  EXPECT_EQ(result.Found, !route.Points.empty());
  return route;
}

TEST(FindNearestUnknown, GoesToTheNearestCellWithAnUnknownSide) {
  auto store = OpenLevel();
  testing::SetSide(*store, 1, 10, 3, kUp, wkUnknown, false);      // 7 steps from (10, 10)
  testing::SetSide(*store, 1, 14, 10, kRight, wkUnknown, false);  // 4 steps
  const TTrackArray route = Explore(*store, {10, 10});
  ASSERT_EQ(route.Count, 5);
  EXPECT_EQ(route.Points.front(), (TTrackPoint{1, 14, 10}));
  EXPECT_EQ(route.Points.back(), (TTrackPoint{1, 10, 10}));
}

TEST(FindNearestUnknown, NothingLeftWhenEverySideIsKnown) {
  auto store = OpenLevel();
  // The start's own unknown side is not a goal: standing there shows nothing new.
  testing::SetSide(*store, 1, 10, 10, kUp, wkUnknown, false);
  bool found = true;
  EXPECT_TRUE(Explore(*store, {10, 10}, true, false, &found).Points.empty());
  EXPECT_FALSE(found);
}

TEST(FindNearestUnknown, KeepsTheDoorAndTrapOptions) {
  struct TRow {
    const char* Name;
    TWallKind Door;
    bool Trap;
    bool PassDoors, PassTraps;
    int Count;  // 0: nothing reachable
    bool StartTrap = false;
  };
  const TRow rows[] = {
      {"passage", wkPassage, false, false, false, 3},
      {"door, doors passed", wkRedDoor, false, true, false, 3},
      {"door, doors not passed", wkRedDoor, false, false, false, 0},
      {"trap on the goal, avoided", wkPassage, true, false, false, 0},
      {"trap on the goal, passed", wkPassage, true, false, true, 3},
      // The player who walked into a trap unseen still walks on out of it.
      {"trap on the start, avoided", wkPassage, false, false, false, 3, true},
      {"trap on the start and the goal, avoided", wkPassage, true, false, false, 0, true},
  };
  for (const TRow& row : rows) {
    auto store = OpenLevel();
    // A corridor (5, 5) -> (5, 7) closed all round; the goal (5, 7) has an
    // unknown bottom side, and a door between (5, 6) and (5, 7).
    for (int y = 5; y <= 7; ++y) {
      testing::SetSide(*store, 1, 5, y, 1, wkWall);
      testing::SetSide(*store, 1, 5, y, kRight, wkWall);
    }
    testing::SetSide(*store, 1, 5, 5, kUp, wkWall);
    testing::SetSide(*store, 1, 5, 7, kDown, wkUnknown, false);
    testing::SetSide(*store, 1, 5, 6, kDown, row.Door);
    store->CellAt(mkLabyrinth, 0, 1, 5, 7).Trap = row.Trap ? 1 : 0;
    store->CellAt(mkLabyrinth, 0, 1, 5, 5).Trap = row.StartTrap ? 1 : 0;
    const TTrackArray route = Explore(*store, {5, 5}, row.PassDoors, row.PassTraps);
    EXPECT_EQ(route.Count, row.Count) << row.Name;
  }
}

TEST(FindNearestUnknown, DoorsNotAllowedToStepThroughAreWalls) {
  auto store = OpenLevel();
  // Only behind an iron door from (5, 5) is there something to see.
  for (int direction : {kUp, 1, kDown})
    testing::SetSide(*store, 1, 5, 5, direction, wkWall);
  testing::SetSide(*store, 1, 5, 5, kRight, wkIronDoor);
  testing::SetSide(*store, 1, 6, 5, kRight, wkUnknown, false);
  TRouteFinder finder;
  finder.TrackLevel = 1;
  TTrackArray route;
  TDoorOptions doors;  // iron doors unchecked
  EXPECT_FALSE(finder.FindNearestUnknown(*store, {5, 5}, true, false, route, &doors).Found);
  doors.MetatlCheckBox = true;
  EXPECT_TRUE(finder.FindNearestUnknown(*store, {5, 5}, true, false, route, &doors).Found);
  EXPECT_EQ(route.Count, 2);
}

TEST(FindNearestUnknown, TheRouteGoesBackOverTheSidesTheWavePassed) {
  auto store = OpenLevel();
  // The goal (6, 5) has an unknown top side, where (6, 4) above it holds a
  // wall: the wave comes in from (5, 5), and so must the route.
  testing::SetSide(*store, 1, 6, 4, kDown, wkWall, false);
  testing::SetSide(*store, 1, 6, 5, kUp, wkUnknown, false);
  const TTrackArray route = Explore(*store, {5, 4});
  const std::vector<TTrackPoint> expected = {{1, 6, 5}, {1, 5, 5}, {1, 5, 4}};
  EXPECT_EQ(route.Points, expected);
}

TEST(FindNearestUnknown, ForestFromTheCorner) {
  auto store = TMapStore::Create();
  store->MapKind = mkForest;
  testing::FillSides(*store, 0, wkPassage);
  testing::SetSide(*store, 0, 100, 100, kDown, wkUnknown, false);
  TRouteFinder finder;
  TTrackArray route;
  ASSERT_TRUE(finder.FindNearestUnknown(*store, {1, 1}, true, false, route).Found);
  EXPECT_EQ(route.Count, 199);
}

}  // namespace
}  // namespace kronvel

/*
 * Checks the reason given when a route search or an exploration finds nothing, on a map small
 * enough to work out by hand. Both tests build a three-cell corridor, vary its trap and its last
 * side, then hand the map, a finder and a question to the explaining function and compare the
 * reason it returns. Blocked rows are paired with rows where the options already allow the
 * obstacle, so the reason has to follow from the options as well as the map. Each case makes its
 * own store and finder, so none depends on an earlier one.
 */
#include <gtest/gtest.h>

#include "RouteTestMaps.h"
#include "route/NoRouteReason.h"

namespace kronvel {
namespace {

constexpr int kRight = 2;

// A corridor (1,1) - (2,1) - (3,1) on level 0 of a labyrinth walled all
// round; the middle cell may hold a trap, the side into (3,1) a door or an
// unknown side.
struct TCorridor {
  bool Trap = false;
  TWallKind LastSide = wkPassage;
};

// The walls must go in before the two sides are opened, or FillSides would close the corridor
// again. With walls everywhere else there is no way round the middle cell or the last side.
std::unique_ptr<TMapStore> Corridor(const TCorridor& corridor) {
  auto store = TMapStore::Create();
  store->MapKind = mkLabyrinth;
  testing::FillSides(*store, 0, wkWall);
  testing::SetSide(*store, 0, 1, 1, kRight, wkPassage);
  testing::SetSide(*store, 0, 2, 1, kRight, corridor.LastSide);
  store->CellAt(mkLabyrinth, 0, 0, 2, 1).Trap = corridor.Trap ? 1 : 0;
  return store;
}

struct TReasonCase {
  const char* Name;
  TCorridor Map;
  TGridCell Start;
  TGridCell Finish;
  bool AvoidTraps;
  bool IgnoreDoors;
  TNoRouteReason Expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const TReasonCase& c, std::ostream* os) {
  *os << c.Name;
}

class NoRouteReasonTest : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(NoRouteReasonTest, NamesWhatWouldFindARoute) {
  const TReasonCase& c = GetParam();
  const auto store = Corridor(c.Map);
  TRouteFinder scratch;
  const TRouteQuestion question{c.Start, c.Finish, 0, c.AvoidTraps, c.IgnoreDoors};
  EXPECT_EQ(ExplainNoRoute(scratch, *store, question), c.Expected) << c.Name;
}

// The last valid coordinate. A finish at kSize is on the map but walled off, hence nrUnexplored,
// while kSize + 1 is off the map, hence nrNoFinish.
const int kSize = TMapStore::MapSize(mkLabyrinth);

// A door or trap reason is expected only where lifting that ban would complete the route. With
// {true, wkUnknown} and both bans on, allowing traps and doors still stops at (2,1), so the answer
// is nrUnexplored.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoRouteReasonTest,
    ::testing::Values(
        TReasonCase{"open corridor", {}, {1, 1}, {3, 1}, true, false, nrFound},
        TReasonCase{"trap route only", {true}, {1, 1}, {3, 1}, true, true, nrThroughTraps},
        TReasonCase{"traps already passed", {true}, {1, 1}, {3, 1}, false, true, nrFound},
        TReasonCase{"unmarked door route only",
                    {false, wkBlueDoor},
                    {1, 1},
                    {3, 1},
                    true,
                    false,
                    nrThroughDoors},
        TReasonCase{
            "doors already passed", {false, wkBlueDoor}, {1, 1}, {3, 1}, true, true, nrFound},
        TReasonCase{"trap and door",
                    {true, wkRedDoor},
                    {1, 1},
                    {3, 1},
                    true,
                    false,
                    nrThroughTrapsAndDoors},
        TReasonCase{"unknown side", {false, wkUnknown}, {1, 1}, {3, 1}, true, true, nrUnexplored},
        TReasonCase{"unknown side, strict options",
                    {true, wkUnknown},
                    {1, 1},
                    {3, 1},
                    true,
                    false,
                    nrUnexplored},
        TReasonCase{"wall", {false, wkWall}, {1, 1}, {3, 1}, false, true, nrUnexplored},
        TReasonCase{"start unset", {}, {-1, -1}, {3, 1}, true, true, nrNoStart},
        TReasonCase{"start left of the map", {}, {0, 1}, {3, 1}, true, true, nrNoStart},
        TReasonCase{"finish unset", {}, {1, 1}, {-1, -1}, true, true, nrNoFinish},
        TReasonCase{"finish at the last column", {}, {1, 1}, {kSize, 1}, true, true, nrUnexplored},
        TReasonCase{"finish right of the map", {}, {1, 1}, {kSize + 1, 1}, true, true, nrNoFinish},
        TReasonCase{"start above the map", {}, {1, 0}, {3, 1}, true, true, nrNoStart},
        TReasonCase{"finish at the last row", {}, {1, 1}, {1, kSize}, true, true, nrUnexplored},
        TReasonCase{"finish below the map", {}, {1, 1}, {1, kSize + 1}, true, true, nrNoFinish}));

// Exploring from (1, 1) along the corridor: (3, 1) has an unknown side
// below, the only one on the level.
TEST(NothingToExploreReasonTest, NamesWhatWouldFindACellToExplore) {
  struct TRow {
    const char* Name;
    TCorridor Map;
    bool AvoidTraps;
    bool IgnoreDoors;
    TNothingToExploreReason Expected;
  };
  // IgnoreDoors alone does not open every door: under the default TDoorOptions the red door lets
  // the search through and the iron one does not. The wall row also has a trap, yet expects
  // exNothingLeft, because passing the trap would still reach nothing unknown.
  const TRow rows[] = {
      {"open corridor", {}, true, true, exFound},
      {"behind a trap", {true}, true, true, exBehindTraps},
      {"traps already passed", {true}, false, true, exFound},
      {"behind a door, doors not ignored", {false, wkRedDoor}, true, false, exBehindIgnoredDoors},
      {"behind a door without its box", {false, wkIronDoor}, true, true, exBehindUncheckedDoors},
      {"behind a door with its box", {false, wkRedDoor}, true, true, exFound},
      {"behind a trap and a door", {true, wkIronDoor}, true, true, exBehindTrapsAndDoors},
      {"behind a wall", {true, wkWall}, true, true, exNothingLeft},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto store = Corridor(row.Map);
    // Written straight into the cell, so only (3,1) calls this side unknown; (3,2) below keeps its
    // wall.
    store->CellAt(mkLabyrinth, 0, 0, 3, 1).Bottom = wkUnknown;
    TRouteFinder scratch;
    const TExploreQuestion question{{1, 1}, 0, row.AvoidTraps, row.IgnoreDoors, TDoorOptions{}};
    EXPECT_EQ(ExplainNothingToExplore(scratch, *store, question), row.Expected);
  }
}

}  // namespace
}  // namespace kronvel

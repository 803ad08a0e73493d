// The route search across the levels of a map.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "LevelRouteMaps.h"
#include "route/TRouteFinder.h"

namespace kronvel {
namespace {

using testing::Corridor;
using testing::LabCell;
using testing::Stair;

using TBuild = std::function<void(TMapStore&)>;

// Level 0: (1,1)-(2,1); a stair at (2,1); level 1: (2,1)-(3,1).
void OneStair(TMapStore& store, bool upToo) {
  Corridor(store, 0, 1, 1, 2);
  // With `upToo` false only the upper cell knows the stair, so it can be taken down but not up.
  Stair(store, 0, 2, 1, upToo);
  // Starts in column 2 because a stair keeps column and row: the way down from (0,2,1) arrives on
  // (1,2,1).
  Corridor(store, 1, 2, 1, 2);
}

// A stair at (1,1) on every level, the last one's way down leading nowhere.
void Staircase(TMapStore& store) {
  for (int level = 0; level + 1 < kLevelCount; ++level)
    Stair(store, level, 1, 1);
  // Set by hand, since Stair with its default would also write a way up on level kLevelCount,
  // which does not exist. It tempts the search to step past the last level, where it must find
  // nothing.
  LabCell(store, kLevelCount - 1, 1, 1).WayDown = 1;
}

// Expected lists the points from the finish back to the start, as the route stores them. In "
// 1x3x1 1x2x1 0x2x1v 0x1x1" the walk begins at (0,1,1), steps right, goes down the stair and steps
// right again; the mark stands on the point the stair is left from, not on the one it leads to.
struct TRouteCase {
  const char* Name;
  TBuild Build;
  TLevelCell Start;
  TLevelCell Finish;
  TLevelSearchOptions Options;
  const char* Expected;  // the marked route; empty for none
};

// Gives GoogleTest the case name for its messages; it has to stay in the namespace of TRouteCase
// to be found.
void PrintTo(const TRouteCase& c, std::ostream* os) {
  *os << c.Name;
}

class LevelRouteTest : public ::testing::TestWithParam<TRouteCase> {};

// Compares the whole route rather than its length, so a case also fails when another route of the
// same length is taken or when a stair mark sits on the wrong point.
TEST_P(LevelRouteTest, FindsTheShortestKnownRoute) {
  const TRouteCase& c = GetParam();
  auto store = testing::WalledLabyrinth();
  c.Build(*store);
  TLevelRouteFinder finder;
  TLevelRoute route;
  route.Points.push_back({7, 7, 7});  // emptied by the search
  const bool found = finder.FindRoute(*store, c.Start, c.Finish, c.Options, route);
  EXPECT_EQ(testing::MarkedRoute(route), c.Expected);
  // The return value has to agree with the route: true with at least one point, false with none. A
  // start that is also the finish is found, with that single point.
  EXPECT_EQ(found, std::string(c.Expected) != "");
}

// The options of a case hold only a pointer to these, so both constants must outlive the cases.
const TDoorOptions kRedRefused{.RedCheckBox = false};
// Default options let red doors pass, as the case that uses them expects a route.
const TDoorOptions kRedAllowed{};

// Empty options avoid traps and pass doors. The cases with a trap or a door therefore come in
// groups on the same map, where the option alone decides between a route and none.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelRouteTest,
    ::testing::Values(
        TRouteCase{"down a stair known both ways",
                   [](TMapStore& s) { OneStair(s, true); },
                   {0, 1, 1},
                   {1, 3, 1},
                   {},
                   " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TRouteCase{"up a stair known both ways",
                   [](TMapStore& s) { OneStair(s, true); },
                   {1, 3, 1},
                   {0, 1, 1},
                   {},
                   " 0x1x1 0x2x1 1x2x1^ 1x3x1"},
        TRouteCase{"down a stair known from above only",
                   [](TMapStore& s) { OneStair(s, false); },
                   {0, 1, 1},
                   {1, 3, 1},
                   {},
                   " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TRouteCase{"not up a stair known from above only",
                   [](TMapStore& s) { OneStair(s, false); },
                   {1, 3, 1},
                   {0, 1, 1},
                   {},
                   ""},
        TRouteCase{"up a stair known from below only",
                   [](TMapStore& s) {
                     OneStair(s, false);
                     LabCell(s, 0, 2, 1).WayDown = 0;
                     // Moves the knowledge of the stair from the upper cell to the lower one. A
                     // way up noted on level 1 is enough to climb, even though level 0 shows no
                     // way down.
                     LabCell(s, 1, 2, 1).WayUp = 1;
                   },
                   {1, 3, 1},
                   {0, 1, 1},
                   {},
                   " 0x1x1 0x2x1 1x2x1^ 1x3x1"},
        TRouteCase{"a stair on a trap, traps avoided",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // The stair cell is the only way off level 0, so avoiding the trap leaves no
                     // route at all.
                     LabCell(s, 0, 2, 1).Trap = 1;
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {},
                   ""},
        TRouteCase{"a stair on a trap, traps passed",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     LabCell(s, 0, 2, 1).Trap = 1;
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {.PassTraps = true},
                   " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TRouteCase{"the start on a trap is left",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // The trap is under the start this time. It bans entering a cell, not leaving
                     // it, so the search sets out although traps are avoided.
                     LabCell(s, 0, 2, 1).Trap = 1;
                   },
                   {0, 2, 1},
                   {1, 3, 1},
                   {},
                   " 1x3x1 1x2x1 0x2x1v"},
        TRouteCase{"a red door on the only way, doors passed",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // Replaces the passage between (2,1) and (3,1) that OneStair has just laid,
                     // so the order of the two calls matters. With the stair arriving on (2,1),
                     // the finish at (3,1) can be entered only through this door.
                     Corridor(s, 1, 2, 1, 2, wkRedDoor);
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {},
                   " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TRouteCase{"a red door on the only way, passages only",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // PassDoors is off here, which stops the search on (1,2,1) whatever the color
                     // of the door.
                     Corridor(s, 1, 2, 1, 2, wkRedDoor);
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {.PassDoors = false},
                   ""},
        TRouteCase{"a red door on the only way, red doors allowed",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // Doors are passed and the options are asked as well; they allow red, so the
                     // route is the same as without any options.
                     Corridor(s, 1, 2, 1, 2, wkRedDoor);
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {.Doors = &kRedAllowed},
                   " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TRouteCase{"a red door on the only way, red doors refused",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // PassDoors keeps its default and lets doors through in general, but the
                     // options refuse red. A door has to satisfy both settings.
                     Corridor(s, 1, 2, 1, 2, wkRedDoor);
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {.Doors = &kRedRefused},
                   ""},
        TRouteCase{"an unknown side never passes",
                   [](TMapStore& s) {
                     OneStair(s, true);
                     // An unknown side is neither a door nor a passage: the default options, which
                     // let the red door pass, do not open it.
                     Corridor(s, 1, 2, 1, 2, wkUnknown);
                   },
                   {0, 1, 1},
                   {1, 3, 1},
                   {},
                   ""},
        TRouteCase{"the way on the level, shorter than one over the next",
                   [](TMapStore& s) {
                     // The direct way takes five steps from column 1 to column 6. The one over
                     // level 1 takes seven: down, five to the right and up again.
                     Corridor(s, 0, 1, 1, 6);
                     Stair(s, 0, 1, 1);
                     Stair(s, 1, 1, 1, false);
                     LabCell(s, 1, 1, 1).WayUp = 1;
                     // Brings the way over level 1 back up to the finish. Without it there would
                     // be no second way to compare with.
                     LabCell(s, 1, 6, 1).WayUp = 1;
                     Corridor(s, 1, 1, 1, 6);
                   },
                   {0, 1, 1},
                   {0, 6, 1},
                   {},
                   " 0x6x1 0x5x1 0x4x1 0x3x1 0x2x1 0x1x1"},
        TRouteCase{"to the last level",
                   Staircase,
                   {0, 1, 1},
                   {9, 1, 1},
                   {},
                   " 9x1x1 8x1x1v 7x1x1v 6x1x1v 5x1x1v 4x1x1v 3x1x1v 2x1x1v 1x1x1v 0x1x1v"},
        TRouteCase{
            "from the last level up", Staircase, {9, 1, 1}, {7, 1, 1}, {}, " 7x1x1 8x1x1^ 9x1x1^"},
        TRouteCase{"below the last level", Staircase, {8, 1, 1}, {10, 1, 1}, {}, ""},
        TRouteCase{"above the first level", Staircase, {1, 1, 1}, {-1, 1, 1}, {}, ""},
        TRouteCase{"the start off the levels", Staircase, {10, 1, 1}, {9, 1, 1}, {}, ""},
        TRouteCase{"the start is the finish", Staircase, {4, 1, 1}, {4, 1, 1}, {}, " 4x1x1"},
        TRouteCase{"the finish at the last column",
                   [](TMapStore& s) { Corridor(s, 3, 29, 7, 2); },
                   {3, 29, 7},
                   {3, 30, 7},
                   {},
                   " 3x30x7 3x29x7"},
        TRouteCase{"the finish beyond the last column",
                   [](TMapStore& s) { Corridor(s, 3, 29, 7, 2); },
                   {3, 30, 7},
                   {3, 31, 7},
                   {},
                   ""},
        TRouteCase{"the start unset", Staircase, {}, {0, 1, 1}, {}, ""}));

// Two ways of the same length between (1,4,5) and (1,5,5), walled apart:
// over level 0 and over level 2. The walk back takes the level above; on one
// level it prefers up, left, right, down as the one-level search does (see
// the comparison with it below).
TEST(LevelRoute, OfTwoEqualWaysTheOneOverTheLevelAbove) {
  auto store = testing::WalledLabyrinth();
  // Each way has three steps: up, right and down over level 0, or down, right and up over level 2.
  // The start needs both of its stairs for the two to compete.
  LabCell(*store, 1, 4, 5).WayUp = 1;
  LabCell(*store, 1, 4, 5).WayDown = 1;
  Corridor(*store, 0, 4, 5, 2);
  Corridor(*store, 2, 4, 5, 2);
  // The ways back are noted only on the cells they are left from. The finish itself has no stair
  // noted, which is enough since the route just arrives there.
  LabCell(*store, 0, 5, 5).WayDown = 1;
  LabCell(*store, 2, 5, 5).WayUp = 1;
  TLevelRouteFinder finder;
  TLevelRoute route;
  // The choice falls at the finish, where (0,5,5) and (2,5,5) are both two steps from the start
  // and the walk back prefers the upper one.
  ASSERT_TRUE(finder.FindRoute(*store, {1, 4, 5}, {1, 5, 5}, {}, route));
  EXPECT_EQ(testing::MarkedRoute(route), " 1x5x5 0x5x5v 0x4x5 1x4x5^");
  // Cuts the way over level 0 at its last step, so the other one is left. The same finder and
  // route are used again, which also shows that nothing of the first search remains in the second.
  LabCell(*store, 0, 5, 5).WayDown = 0;
  ASSERT_TRUE(finder.FindRoute(*store, {1, 4, 5}, {1, 5, 5}, {}, route));
  EXPECT_EQ(testing::MarkedRoute(route), " 1x5x5 2x5x5^ 2x4x5 1x4x5v");
}

// Carries no options: every exit case runs with the defaults, which avoid traps.
struct TExitCase {
  const char* Name;
  TBuild Build;
  TLevelCell Start;
  const char* Expected;
};

void PrintTo(const TExitCase& c, std::ostream* os) {
  *os << c.Name;
}

class LevelExitTest : public ::testing::TestWithParam<TExitCase> {};

// FindExit gets no finish and picks it itself, so the first point of the expected text is the exit
// it chose.
TEST_P(LevelExitTest, GoesToTheNearestKnownExit) {
  const TExitCase& c = GetParam();
  auto store = testing::WalledLabyrinth();
  c.Build(*store);
  TLevelRouteFinder finder;
  TLevelRoute route;
  const bool found = finder.FindExit(*store, c.Start, {}, route);
  EXPECT_EQ(testing::MarkedRoute(route), c.Expected);
  EXPECT_EQ(found, std::string(c.Expected) != "");
}

// Level 1: (4,5)-(5,5)-(6,5) and (5,4)-(5,5)-(5,6); ways down and up on
// (4,5) and (5,5) of level 1 to the cells below and above.
void Crossing(TMapStore& store) {
  // Lays only the sides on level 1. The cases that change level set the ways on (4,5) and (5,5)
  // themselves.
  Corridor(store, 1, 4, 5, 3);
  // The lower side of (5,4) is the upper side of (5,5), and the next call joins (5,5) to (5,6) in
  // the same way. From (5,5) all four neighbors are then one step away.
  testing::SetSide(store, 1, 5, 4, testing::kDown, wkPassage);
  testing::SetSide(store, 1, 5, 5, testing::kDown, wkPassage);
}

// Fewer steps come first; among equally near exits the smaller level wins, then the smaller
// column, then the smaller row. The order in which the search meets the cells must not show
// through, so several cases make it meet the loser first.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelExitTest,
    ::testing::Values(TExitCase{"no exit known", Crossing, {1, 5, 5}, ""},
                      TExitCase{"the start's own exit does not count",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  // The player already stands on this exit. The search looks for
                                  // another one and finds none, so the route is empty instead of
                                  // holding just the start.
                                  LabCell(s, 1, 5, 5).Exit = 1;
                                },
                                {1, 5, 5},
                                ""},
                      TExitCase{"the nearer of two",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  // Extends the row to (7,5), two steps from the start, while
                                  // (5,6) is one step away.
                                  Corridor(s, 1, 6, 5, 2);
                                  LabCell(s, 1, 7, 5).Exit = 1;
                                  LabCell(s, 1, 5, 6).Exit = 1;
                                },
                                {1, 5, 5},
                                " 1x5x6 1x5x5"},
                      // The wave meets (5,4) first, going up before left.
                      TExitCase{"equally near on one level: the smaller column",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  LabCell(s, 1, 5, 4).Exit = 1;
                                  // Both exits are one step away on the same level, so the column
                                  // decides: 4 before 5.
                                  LabCell(s, 1, 4, 5).Exit = 1;
                                },
                                {1, 5, 5},
                                " 1x4x5 1x5x5"},
                      TExitCase{"equally near in one column: the smaller row",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  LabCell(s, 1, 5, 6).Exit = 1;
                                  // Steps, level and column are all equal here, which leaves the
                                  // row: 4 before 6.
                                  LabCell(s, 1, 5, 4).Exit = 1;
                                },
                                {1, 5, 5},
                                " 1x5x4 1x5x5"},
                      // Level 2's exit, down from (4,5), is met first: (4,5) is queued
                      // before the way up from (5,5) is taken.
                      TExitCase{"equally near on two levels: the upper level",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  // Only the way down is noted, without a way up on level 2, since
                                  // the route would never come back.
                                  LabCell(s, 1, 4, 5).WayDown = 1;
                                  LabCell(s, 2, 4, 5).Exit = 1;
                                  LabCell(s, 1, 5, 5).WayUp = 1;
                                  Corridor(s, 0, 5, 5, 2);
                                  // Two steps away, up and then right, just like the exit on level
                                  // 2, which is left and then down. With equal steps, level 0
                                  // comes before level 2.
                                  LabCell(s, 0, 6, 5).Exit = 1;
                                },
                                {1, 5, 5},
                                " 0x6x5 0x5x5 1x5x5^"},
                      TExitCase{"a level nearer by steps wins over a level above",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  LabCell(s, 1, 4, 5).WayDown = 1;
                                  LabCell(s, 2, 4, 5).Exit = 1;
                                  LabCell(s, 1, 5, 5).WayUp = 1;
                                  // One cell longer than in the case before, so the exit on level
                                  // 0 takes three steps and the one on level 2 still two. The
                                  // level counts only when the steps are equal.
                                  Corridor(s, 0, 5, 5, 3);
                                  LabCell(s, 0, 7, 5).Exit = 1;
                                },
                                {1, 5, 5},
                                " 2x4x5 1x4x5v 1x5x5"},
                      TExitCase{"an exit behind a trap is not reached through it",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  Corridor(s, 1, 6, 5, 2);
                                  // The trap sits on (6,5), the only cell that leads to (7,5).
                                  LabCell(s, 1, 6, 5).Trap = 1;
                                  LabCell(s, 1, 7, 5).Exit = 1;
                                },
                                {1, 5, 5},
                                ""},
                      TExitCase{"an exit on a trap is reached",
                                [](TMapStore& s) {
                                  Crossing(s);
                                  LabCell(s, 1, 6, 5).Trap = 1;
                                  // A trap cell can be the end of the way to an exit but not a
                                  // cell on the way: this exit is reached with traps avoided,
                                  // unlike the one behind the trap above.
                                  LabCell(s, 1, 6, 5).Exit = 1;
                                },
                                {1, 5, 5},
                                " 1x6x5 1x5x5"}));

// Holds options again, because traps and doors decide here which unknown sides can be reached.
struct TUnknownCase {
  const char* Name;
  TBuild Build;
  TLevelCell Start;
  TLevelSearchOptions Options;
  const char* Expected;
};

void PrintTo(const TUnknownCase& c, std::ostream* os) {
  *os << c.Name;
}

class LevelUnknownTest : public ::testing::TestWithParam<TUnknownCase> {};

// The route ends on the cell that has the unknown side, not beyond it, so the first point of the
// expected text is the cell to explore from.
TEST_P(LevelUnknownTest, GoesToTheNearestUnknownSideOfAnyLevel) {
  const TUnknownCase& c = GetParam();
  auto store = testing::WalledLabyrinth();
  c.Build(*store);
  TLevelRouteFinder finder;
  TLevelRoute route;
  const bool found = finder.FindNearestUnknown(*store, c.Start, c.Options, route);
  EXPECT_EQ(testing::MarkedRoute(route), c.Expected);
  EXPECT_EQ(found, std::string(c.Expected) != "");
}

// OneStair with the right side of (1, 3, 1) unknown.
void UnknownBelow(TMapStore& store) {
  OneStair(store, true);
  // Written on this cell alone; the neighbor (1,4,1) keeps its wall. That leaves one goal on the
  // map, three steps from (0,1,1).
  LabCell(store, 1, 3, 1).Right = wkUnknown;
}

// With fewest steps first and then the smaller level, the rules follow those for exits, except
// that a trap cell is no goal while traps are avoided.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelUnknownTest,
    ::testing::Values(
        TUnknownCase{"nothing unknown", [](TMapStore& s) { OneStair(s, true); }, {0, 1, 1}, {}, ""},
        TUnknownCase{"down the stair", UnknownBelow, {0, 1, 1}, {}, " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TUnknownCase{"the start's own unknown side does not count",
                     [](TMapStore& s) {
                       OneStair(s, true);
                       // The start is where the player already is, so its own unknown side gives
                       // no route.
                       LabCell(s, 0, 1, 1).Bottom = wkUnknown;
                     },
                     {0, 1, 1},
                     {},
                     ""},
        TUnknownCase{"the nearer one on the start's level",
                     [](TMapStore& s) {
                       UnknownBelow(s);
                       // One step from the start, against three for the unknown side on level 1.
                       LabCell(s, 0, 2, 1).Top = wkUnknown;
                     },
                     {0, 1, 1},
                     {},
                     " 0x2x1 0x1x1"},
        TUnknownCase{"a trap cell, traps avoided",
                     [](TMapStore& s) {
                       UnknownBelow(s);
                       // The trap is on the goal itself. An exit on such a cell is reached, but an
                       // unknown side is not, as long as traps are avoided.
                       LabCell(s, 1, 3, 1).Trap = 1;
                     },
                     {0, 1, 1},
                     {},
                     ""},
        TUnknownCase{"a trap cell, traps passed",
                     [](TMapStore& s) {
                       UnknownBelow(s);
                       LabCell(s, 1, 3, 1).Trap = 1;
                     },
                     {0, 1, 1},
                     {.PassTraps = true},
                     " 1x3x1 1x2x1 0x2x1v 0x1x1"},
        TUnknownCase{"behind a red door, passages only",
                     [](TMapStore& s) {
                       UnknownBelow(s);
                       // Changes the side between (2,1) and (3,1) and leaves the unknown right
                       // side of (3,1) as it is, so the goal still exists but lies behind the
                       // door.
                       Corridor(s, 1, 2, 1, 2, wkRedDoor);
                     },
                     {0, 1, 1},
                     {.PassDoors = false},
                     ""},
        // As with exits: the cell down from (4,5) is met first, the one on
        // level 0 is taken.
        TUnknownCase{"equally near on two levels: the upper level",
                     [](TMapStore& s) {
                       Crossing(s);
                       LabCell(s, 1, 4, 5).WayDown = 1;
                       LabCell(s, 2, 4, 5).Top = wkUnknown;
                       LabCell(s, 1, 5, 5).WayUp = 1;
                       Corridor(s, 0, 5, 5, 2);
                       // Both cells are two steps from the start: up and right to this one, left
                       // and down to the one on level 2.
                       LabCell(s, 0, 6, 5).Top = wkUnknown;
                     },
                     {1, 5, 5},
                     {},
                     " 0x6x5 0x5x5 1x5x5^"}));

// On maps without stairs the search across levels gives the one-level
// search's route point for point, on each kind.
TEST(LevelRoute, WithoutStairsMatchesTheOneLevelSearch) {
  // The seed is fixed and the standard prescribes the numbers of mt19937, so every run tests the
  // same maps. A distribution from the library would not give that, as its results differ between
  // implementations; hence the plain remainder in `roll`.
  std::mt19937 random(5);
  const auto roll = [&](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  int found = 0;
  for (const TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    auto store = TMapStore::Create();
    store->MapKind = kind;
    const int size = TMapStore::MapSize(kind);
    const int level = kind == mkForest ? 0 : 6;
    // Half of the inner sides become passages, and walls, red doors and unknown sides get a sixth
    // each.
    constexpr TWallKind kSides[] = {wkPassage, wkPassage, wkPassage, wkWall, wkRedDoor, wkUnknown};
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        // Each cell writes just its right and its lower side, so every inner side is drawn once.
        // On the last column and row a wall closes the map.
        testing::SetSide(*store, level, x, y, 2, x < size ? kSides[roll(6)] : wkWall);
        testing::SetSide(*store, level, x, y, 3, y < size ? kSides[roll(6)] : wkWall);
        store->CellAt(kind, 0, level, x, y).Trap = roll(20) == 0 ? 1 : 0;
      }
    }
    TRouteFinder oneLevel;
    // The one-level search takes its level from this member, whereas the other one takes it from
    // the start and finish cells. Both have to name the level filled above.
    oneLevel.TrackLevel = level;
    TLevelRouteFinder levels;
    for (int round = 0; round < 60; ++round) {
      const TGridCell start{1 + roll(size), 1 + roll(size)};
      const TGridCell finish{1 + roll(size), 1 + roll(size)};
      // Such rounds are dropped before either search runs, so 60 is the most that is compared for
      // a kind, not the exact number.
      if (start == finish || store->CellAt(kind, 0, level, start.X, start.Y).Trap != 0)
        continue;
      const bool passDoors = roll(2) == 0;
      TTrackArray expected;
      const bool expectedFound =
          oneLevel.FindTrack(*store, start, finish, passDoors, false, expected, false).Found;
      TLevelRoute route;
      // A fatal check, as the routes below are worth comparing only when both searches agree that
      // there is one.
      ASSERT_EQ(levels.FindRoute(*store, {level, start.X, start.Y}, {level, finish.X, finish.Y},
                                 {.PassDoors = passDoors}, route),
                expectedFound);
      // Drops the stair marks to get the type the one-level search fills. Both lists run from the
      // finish to the start, so they can be compared without reversing one.
      TTrackArray flat;
      for (const TLevelPoint& point : route.Points)
        flat.Append({level, point.X, point.Y});
      ASSERT_EQ(flat, expected) << "kind " << kind << " round " << round;
      found += expectedFound ? 1 : 0;
    }
  }
  // Guards against a test that passes by comparing empty routes only: of at most 180 rounds, more
  // than 30 must have found a way.
  EXPECT_GT(found, 30);
}

TEST(LevelRoute, TextGivesLevelColumnAndRow) {
  TLevelRoute route;
  EXPECT_EQ(LevelRouteText(route), "");
  route.Points = {{1, 3, 5}, {1, 3, 4}, {0, 3, 4, ssDown}};
  // The stair mark of the last point does not appear in the text; that is why the cases above use
  // MarkedRoute.
  EXPECT_EQ(LevelRouteText(route), " 1x3x5 1x3x4 0x3x4");
  // Steps counts the moves between points, a stair being one of them: three points make two steps.
  EXPECT_EQ(route.Steps(), 2);
}

}  // namespace
}  // namespace kronvel

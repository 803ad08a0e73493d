/*
 * Checks what the route search across levels answers when it comes up empty: why a cell or an exit
 * can't be reached, and why no unknown side is left to explore. A case builds its map on a fully
 * walled labyrinth, opening a staircase and a short corridor on level 6 and then spoiling a chosen
 * spot with a gap, a trap or a door. The test hands that map to the explaining function with a
 * fresh finder as its scratch space and compares the reason. A missing stair is named by its two
 * levels in the order of travel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LevelRouteMaps.h"
#include "route/LevelNoRoute.h"

namespace kronvel {
namespace {

using testing::Corridor;
using testing::LabCell;
using testing::Stair;

using TBuild = std::function<void(TMapStore&)>;

// Stairs at (1,1) from level 0 down to level 9 but the one from `gap` to
// gap + 1; level 6 has (1,1)-(2,1)-(3,1).
void Staircase(TMapStore& store, int gap) {
  // Stair writes on `level` and on `level + 1`, so the loop has to end one level before the last.
  // A gap of -1 matches no level and leaves the staircase whole.
  for (int level = 0; level + 1 < kLevelCount; ++level) {
    if (level != gap)
      Stair(store, level, 1, 1);
  }
  Corridor(store, 6, 1, 1, 3);
}

// The map is built inside the test from Build, so a case holds no store of its own and no case
// sees what another one changed.
struct TReasonCase {
  const char* Name;
  TBuild Build;
  TLevelRouteQuestion Question;
  TLevelNoRouteReason Expected;
};

// GoogleTest finds this overload through the namespace of TReasonCase and prints the name on a
// failure; without it the message would show the raw bytes of the struct.
void PrintTo(const TReasonCase& c, std::ostream* os) {
  *os << c.Name;
}

class LevelNoRouteTest : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(LevelNoRouteTest, NamesWhatIsMissing) {
  const TReasonCase& c = GetParam();
  auto store = testing::WalledLabyrinth();
  c.Build(*store);
  TLevelRouteFinder scratch;
  EXPECT_EQ(ExplainNoLevelRoute(scratch, *store, c.Question), c.Expected);
}

void NoGap(TMapStore& store) {
  Staircase(store, -1);
}
// The questions hold a pointer to these options and are kept until their tests run, so the options
// need static lifetime.
const TDoorOptions kRedRefused{.RedCheckBox = false};

// Leaves the other members of the question at their defaults. By the cases below these avoid
// traps: the trap on the stair of level 4 is given as the reason without being asked for.
TLevelRouteQuestion ToCell(TLevelCell start, TLevelCell finish) {
  return {start, finish};
}

// In the questions spelled out, the third value asks for an exit in place of the finish, the
// fourth avoids traps, the fifth lets doors be passed and the sixth points to the door options.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelNoRouteTest,
    ::testing::Values(
        TReasonCase{"found", NoGap, ToCell({0, 1, 1}, {6, 3, 1}), {lnFound}},
        TReasonCase{"no stair from 3 to 4", [](TMapStore& s) { Staircase(s, 3); },
                    ToCell({0, 1, 1}, {6, 3, 1}), {lnNoStair, 3, 4}},
        TReasonCase{"no stair from 5 to 6, the finish just beyond",
                    [](TMapStore& s) { Staircase(s, 5); }, ToCell({0, 1, 1}, {6, 3, 1}),
                    {lnNoStair, 5, 6}},
        TReasonCase{"no stair from 6 to 7, behind the finish",
                    [](TMapStore& s) { Staircase(s, 6); }, ToCell({0, 1, 1}, {6, 3, 1}),
                    {lnFound}},
        TReasonCase{"a stair known one way, asked the other",
                    [](TMapStore& s) {
                      NoGap(s);
                      // Level 1 still has its way down, but level 2 no longer has its way up.
                      // Coming from level 6 the search climbs as far as 2 and stops, so the levels
                      // are 2 and 1, not 1 and 2.
                      LabCell(s, 2, 1, 1).WayUp = 0;
                    },
                    ToCell({6, 3, 1}, {0, 1, 1}), {lnNoStair, 2, 1}},
        TReasonCase{"the finish's level reached, the finish walled in", NoGap,
                    ToCell({0, 1, 1}, {6, 4, 1}), {lnUnexplored}},
        TReasonCase{"a stair on a trap",
                    [](TMapStore& s) {
                      NoGap(s);
                      // The route both arrives on this cell from level 3 and leaves it for level
                      // 5, so the trap cuts the staircase although no stair is missing.
                      LabCell(s, 4, 1, 1).Trap = 1;
                    },
                    ToCell({0, 1, 1}, {6, 3, 1}), {lnBehindTraps}},
        TReasonCase{"a stair on a trap, traps passed but a stair missing beyond",
                    [](TMapStore& s) {
                      Staircase(s, 5);
                      // With traps passed this one no longer counts: the search goes on to level 5
                      // and names the gap from 5 to 6.
                      LabCell(s, 4, 1, 1).Trap = 1;
                    },
                    TLevelRouteQuestion{{0, 1, 1}, {6, 3, 1}, false, false},
                    {lnNoStair, 5, 6}},
        TReasonCase{"a door on the only way, doors not ignored",
                    [](TMapStore& s) {
                      NoGap(s);
                      // Length 2 covers one side, the one between (2,1) and (3,1). It must follow
                      // NoGap, which lays a passage there.
                      Corridor(s, 6, 2, 1, 2, wkRedDoor);
                    },
                    TLevelRouteQuestion{{0, 1, 1}, {6, 3, 1}, false, true, false},
                    {lnBehindDoors}},
        TReasonCase{"a door on the only way, not allowed to pass",
                    [](TMapStore& s) {
                      NoGap(s);
                      Corridor(s, 6, 2, 1, 2, wkRedDoor);
                    },
                    TLevelRouteQuestion{{0, 1, 1}, {6, 3, 1}, false, true, true, &kRedRefused},
                    {lnBehindDoors}},
        TReasonCase{"a door and a trap",
                    [](TMapStore& s) {
                      NoGap(s);
                      Corridor(s, 6, 2, 1, 2, wkRedDoor);
                      // The trap on level 4 and the door on level 6 lie one behind the other, so
                      // lifting just one of the two bans would not open the way.
                      LabCell(s, 4, 1, 1).Trap = 1;
                    },
                    TLevelRouteQuestion{{0, 1, 1}, {6, 3, 1}, false, true, false},
                    {lnBehindTrapsAndDoors}},
        TReasonCase{"the start unset", NoGap, ToCell({}, {6, 3, 1}), {lnNoStart}},
        TReasonCase{"the start below the last level", NoGap, ToCell({10, 1, 1}, {6, 3, 1}),
                    {lnNoStart}},
        TReasonCase{"the finish on the last level, no stair to it",
                    [](TMapStore& s) { Staircase(s, 8); }, ToCell({0, 1, 1}, {9, 1, 1}),
                    {lnNoStair, 8, 9}},
        TReasonCase{"the finish below the last level", NoGap, ToCell({0, 1, 1}, {10, 1, 1}),
                    {lnNoFinish}},
        TReasonCase{"no exit known",
                    [](TMapStore& s) {
                      NoGap(s);
                      // The exit is on the start itself and does not count, which leaves the map
                      // without a known one.
                      LabCell(s, 0, 1, 1).Exit = 1;
                    },
                    TLevelRouteQuestion{{0, 1, 1}, {}, true}, {lnNoExit}},
        TReasonCase{"the nearest level with an exit beyond a missing stair",
                    [](TMapStore& s) {
                      Staircase(s, 4);
                      LabCell(s, 8, 1, 1).Exit = 1;
                      // Both exits lie beyond the gap: from level 2 the stairs lead to 3 and 4 and
                      // end there, so 4 and 5 are named.
                      LabCell(s, 6, 3, 1).Exit = 1;
                    },
                    TLevelRouteQuestion{{2, 1, 1}, {}, true}, {lnNoStair, 4, 5}},
        TReasonCase{"an exit above beyond a missing stair",
                    [](TMapStore& s) {
                      Staircase(s, 1);
                      LabCell(s, 0, 1, 1).Exit = 1;
                    },
                    TLevelRouteQuestion{{6, 3, 1}, {}, true}, {lnNoStair, 2, 1}},
        TReasonCase{"an exit behind a trap",
                    [](TMapStore& s) {
                      NoGap(s);
                      LabCell(s, 6, 2, 1).Trap = 1;
                      LabCell(s, 6, 3, 1).Exit = 1;
                    },
                    TLevelRouteQuestion{{0, 1, 1}, {}, true}, {lnBehindTraps}}));

struct TExploreCase {
  const char* Name;
  TBuild Build;
  bool AvoidTraps;
  bool IgnoreDoors;
  bool RedAllowed;
  TNothingToExploreReason Expected;
};

void PrintTo(const TExploreCase& c, std::ostream* os) {
  *os << c.Name;
}

class LevelNothingToExploreTest : public ::testing::TestWithParam<TExploreCase> {};

// From (0, 1, 1) down the staircase; the one unknown side is on (6, 3, 1).
TEST_P(LevelNothingToExploreTest, NamesWhatHidesTheUnknownOfAnyLevel) {
  const TExploreCase& c = GetParam();
  auto store = testing::WalledLabyrinth();
  c.Build(*store);
  // The fill has put walls everywhere else, so the reason can come only from what lies on the way
  // to this side.
  LabCell(*store, 6, 3, 1).Right = wkUnknown;
  TLevelRouteFinder scratch;
  const TExploreQuestion question{
      {1, 1}, 0, c.AvoidTraps, c.IgnoreDoors, TDoorOptions{.RedCheckBox = c.RedAllowed}};
  EXPECT_EQ(ExplainNothingToExploreOnAnyLevel(scratch, *store, question), c.Expected);
}

void TrapOnAStair(TMapStore& store) {
  NoGap(store);
  LabCell(store, 4, 1, 1).Trap = 1;
}
void RedDoorOnLevel6(TMapStore& store) {
  NoGap(store);
  Corridor(store, 6, 2, 1, 2, wkRedDoor);
}

// The three flags are avoid traps, ignore doors and red allowed. A missing stair has no reason of
// its own here and counts as nothing left, while a door gives different reasons for doors not
// ignored and for a door the options refuse.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelNothingToExploreTest,
    ::testing::Values(TExploreCase{"in reach", NoGap, true, true, true, exFound},
                      TExploreCase{"beyond a missing stair", [](TMapStore& s) { Staircase(s, 3); },
                                   true, true, true, exNothingLeft},
                      TExploreCase{"behind a trap on a stair", TrapOnAStair, true, true, true,
                                   exBehindTraps},
                      TExploreCase{"behind a trap on a stair, traps passed", TrapOnAStair, false,
                                   true, true, exFound},
                      TExploreCase{"behind a door, doors not ignored", RedDoorOnLevel6, true, false,
                                   true, exBehindIgnoredDoors},
                      TExploreCase{"behind a door the door boxes refuse", RedDoorOnLevel6, true,
                                   true, false, exBehindUncheckedDoors},
                      TExploreCase{"behind a trap and a door",
                                   [](TMapStore& s) {
                                     TrapOnAStair(s);
                                     Corridor(s, 6, 2, 1, 2, wkRedDoor);
                                   },
                                   true, false, true, exBehindTrapsAndDoors}));

}  // namespace
}  // namespace kronvel

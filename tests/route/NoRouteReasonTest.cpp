/*
 * Checks the reason given when a route search fails, and the message shown for it. Each case draws
 * the same three-cell corridor with a chosen obstacle, asks for a route under given trap and door
 * options, and compares the answer of ExplainNoRoute with the expected reason. The message test
 * then checks the text built from those reasons and the language table.
 */
#include <gtest/gtest.h>

#include "RouteTestMaps.h"
#include "route/NoRouteReason.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// The index that SetSide uses for the right-hand side.
constexpr int kRight = 2;

// A corridor (1,1) - (2,1) - (3,1) on level 0 of a labyrinth walled all
// round; the middle cell may hold a trap, the side into (3,1) a door or an
// unknown side.
struct TCorridor {
  bool Trap = false;
  TWallKind LastSide = wkPassage;
};

// The walls have to go in first, because FillSides overwrites every inner side of the level.
// SetSide also writes the facing side of the neighbour, so both cells agree about each opening.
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

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct, so it must stay in the namespace of TReasonCase.
void PrintTo(const TReasonCase& c, std::ostream* os) {
  *os << c.Name;
}

class NoRouteReasonTest : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(NoRouteReasonTest, NamesWhatWouldFindARoute) {
  const TReasonCase& c = GetParam();
  const auto store = Corridor(c.Map);
  TRouteFinder scratch;
  // The 0 is the level, the one that Corridor fills.
  const TRouteQuestion question{c.Start, c.Finish, 0, c.AvoidTraps, c.IgnoreDoors};
  EXPECT_EQ(ExplainNoRoute(scratch, *store, question), c.Expected) << c.Name;
}

// The last valid column and row. Cases at kSize and kSize + 1 check both sides of the edge: the
// first is a real cell behind walls and gives nrUnexplored, the second is no cell and gives
// nrNoFinish.
const int kSize = TMapStore::MapSize(mkLabyrinth);

// The reason names the restriction that has to be lifted. With a trap at (2, 1) and a red door
// before (3, 1), lifting just one still leaves the other in the way, so the answer is
// nrThroughTrapsAndDoors. An unknown side blocks even with both lifted, so it gives nrUnexplored
// although a trap is there too.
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

TEST(NoRouteMessageTest, BaseTextThenWhatWouldFindOne) {
  // The language table is shared by the whole process, so the entry set here is cleared at the end
  // to keep it out of other tests. The EXPECT checks do not return early, so a mismatch still
  // reaches that clear.
  LangTable() = {{"STR12", "Путь не найден!"}};
  EXPECT_EQ(NoRouteMessage(nrThroughTraps), "Путь не найден! Есть путь через ловушки (F9)");
  EXPECT_EQ(NoRouteMessage(nrThroughDoors),
            "Путь не найден! Есть путь через двери, которые не отмечены (F10)");
  EXPECT_EQ(NoRouteMessage(nrUnexplored), "Путь не найден! Не хватает разведанных клеток");
  // A found route needs no explanation, so even the base text is left out.
  EXPECT_EQ(NoRouteMessage(nrFound), "");
  LangTable().clear();
}

}  // namespace
}  // namespace kronvel

/*
 * Puts a table of change sets to the four functions that decide what a change alters on screen:
 * how much of the map is repainted, whether the position and the other players are shown again,
 * and how the route is redrawn. Each row of kRows builds its change set through With, except the
 * first, which stays empty, and holds the four expected answers. One parameterized test asks all
 * four questions of each row, and the row's name becomes the name of its test case.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "view/MapRepaint.h"

namespace kronvel {
namespace {

// A change set with the cells, kinds and flags a row names.
struct TChangeRow {
  // GoogleTest makes this part of the test's name, so it must be unique in kRows and hold nothing
  // but ASCII letters, digits and underscores.
  const char* Name;
  TChangeSet Change;
  // Handed to RepaintOf beside the change, because the answer depends on it: the bit of mkCastle
  // alone gives rpNone while mkLabyrinth is shown and rpLevel while mkCastle is.
  TMapKind Shown;
  TRepaint Repaint;
  bool Position;
  bool Players;
  TRouteRedraw Route;
};

// GoogleTest finds this overload through the namespace of TChangeRow, so the two must stay
// together. Without it a failing row would be printed as raw bytes.
void PrintTo(const TChangeRow& row, std::ostream* out) {
  *out << row.Name;
}

// Sets Changed before fill runs, so a row states no more than what sets it apart. The plain
// function pointer takes lambdas without captures only.
TChangeSet With(void (*fill)(TChangeSet&)) {
  TChangeSet change;
  change.Changed = true;
  fill(change);
  return change;
}

const TMapPlace kCell{mkLabyrinth, 0, 2, 5, 9};

class MapRepaint : public testing::TestWithParam<TChangeRow> {};

TEST_P(MapRepaint, EachViewDoesWhatTheChangeAltersOnScreen) {
  const TChangeRow& row = GetParam();
  EXPECT_EQ(RepaintOf(row.Change, row.Shown), row.Repaint);
  EXPECT_EQ(PositionShownAgain(row.Change), row.Position);
  EXPECT_EQ(OtherPlayersShownAgain(row.Change), row.Players);
  EXPECT_EQ(RouteRedrawOf(row.Change), row.Route);
}

const TChangeRow kRows[] = {
    {"nothing", TChangeSet{}, mkLabyrinth, rpNone, false, false, rdNone},
    {"cells_on_the_shown_level", With([](TChangeSet& c) {
       c.Cells = {kCell};
       c.ShownLevel = true;
       c.PositionDisplay = true;
     }),
     mkLabyrinth, rpCells, true, false, rdNone},
    {"cells_off_the_shown_level", With([](TChangeSet& c) { c.Cells = {kCell}; }), mkLabyrinth,
     rpNone, false, false, rdNone},
    {"the_shown_level_without_cells", With([](TChangeSet& c) { c.ShownLevel = true; }), mkLabyrinth,
     rpLevel, false, false, rdNone},
    {"the_shown_kind_whole", With([](TChangeSet& c) {
       // The same cells on the shown level gave rpCells above; the bit of the whole kind outweighs
       // them and the answer becomes rpLevel.
       c.Cells = {kCell};
       c.ShownLevel = true;
       c.WholeKinds = 1u << mkLabyrinth;
     }),
     mkLabyrinth, rpLevel, false, false, rdNone},
    {"another_kind_whole", With([](TChangeSet& c) { c.WholeKinds = 1u << mkCastle; }), mkLabyrinth,
     rpNone, false, false, rdNone},
    {"the_same_kind_shown", With([](TChangeSet& c) { c.WholeKinds = 1u << mkCastle; }), mkCastle,
     rpLevel, false, false, rdNone},
    {"a_whole_map_of_the_server_off_screen", With([](TChangeSet& c) {
       c.WholeKinds = 1u << mkLabyrinth;
       // With WholeMap set, the bit of the shown kind no longer suffices: ShownLevel decides
       // between rpNone here and rpLevel in the next row.
       c.WholeMap = TWholeMapApplied{};
     }),
     mkLabyrinth, rpNone, false, false, rdNone},
    {"a_whole_map_of_the_server_on_screen", With([](TChangeSet& c) {
       c.WholeKinds = 1u << mkLabyrinth;
       c.WholeMap = TWholeMapApplied{};
       c.ShownLevel = true;
     }),
     mkLabyrinth, rpLevel, false, false, rdNone},
    {"markers", With([](TChangeSet& c) { c.Markers = true; }), mkForest, rpLevel, false, false,
     rdNone},
    {"texts", With([](TChangeSet& c) { c.Texts = true; }), mkLabyrinth, rpLevel, false, false,
     rdNone},
    {"route_ends", With([](TChangeSet& c) { c.Route = true; }), mkLabyrinth, rpLevel, false, false,
     rdEnds},
    {"route_cleared", With([](TChangeSet& c) {
       c.Route = true;
       // Route alone gives rdEnds; with RouteCleared beside it the answer is rdCleared.
       c.RouteCleared = true;
     }),
     mkLabyrinth, rpLevel, false, false, rdCleared},
    {"another_map_selected", With([](TChangeSet& c) {
       c.Selection = true;
       c.PositionDisplay = true;
     }),
     mkCastle, rpLevel, true, true, rdNone},
    {"the_players_state", With([](TChangeSet& c) { c.PageState = true; }), mkLabyrinth, rpLevel,
     false, true, rdNone},
    {"the_lists_under_the_map_only", With([](TChangeSet& c) { c.PositionDisplay = true; }),
     mkLabyrinth, rpNone, true, false, rdNone},
};

INSTANTIATE_TEST_SUITE_P(Changes, MapRepaint, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<TChangeRow>& row) {
                           return std::string(row.param.Name);
                         });

}  // namespace
}  // namespace kronvel

/*
 * Checks how Take merges a later change set into a batch, so that one batch can tell of several
 * changes. Lists are appended, kinds and flags are joined, counts are added up, and a refusal or
 * whole-map result stays when the later set has none. The first test takes a full set into an
 * empty batch, the second a sparse set into a full one.
 */
#include <gtest/gtest.h>

#include "map/MapChanges.h"

namespace kronvel {
namespace {

// A set with every field a change can tell given a value of its own.
TChangeSet EveryFieldTold(int from) {
  // Undo and Claims are left empty here; the second test fills them itself.
  TChangeSet set;
  set.Changed = true;
  set.Cells = {{mkCastle, 1, 2, from, 4}};
  set.PageCells = {{mkLabyrinth, 0, 1, from, 7}};
  set.WholeKinds = 1u << mkForest;
  set.Markers = set.Texts = set.Route = set.RouteCleared = true;
  set.Selection = set.PageState = set.PositionDisplay = set.ShownLevel = true;
  set.Refused = TError{"refused " + std::to_string(from)};
  set.WholeMap = TWholeMapApplied{TMapRequest{mkCastle, 3, 1}, from, ""};
  set.MadeKnown = from;
  // Twice the other count, so that mixing up the two would show: from 5 gives 5 and 10.
  set.SidesChanged = 2 * from;
  return set;
}

TEST(ChangeSet, TakingALaterChangeKeepsEveryFieldItTold) {
  TChangeSet batch;
  const TChangeSet later = EveryFieldTold(5);
  batch.Take(later);
  EXPECT_TRUE(batch.Changed);
  EXPECT_EQ(batch.Cells, later.Cells);
  EXPECT_EQ(batch.PageCells, later.PageCells);
  EXPECT_EQ(batch.WholeKinds, later.WholeKinds);
  for (const bool told :
       {batch.Markers, batch.Texts, batch.Route, batch.RouteCleared, batch.Selection,
        batch.PageState, batch.PositionDisplay, batch.ShownLevel}) {
    EXPECT_TRUE(told);
  }
  ASSERT_TRUE(batch.Refused);
  EXPECT_EQ(batch.Refused->Message, "refused 5");
  ASSERT_TRUE(batch.WholeMap);
  EXPECT_EQ(batch.WholeMap->LevelsStored, 5);
  EXPECT_EQ(batch.MadeKnown, 5);
  EXPECT_EQ(batch.SidesChanged, 10);
}

TEST(ChangeSet, ALaterChangeAddsToAnEarlierOne) {
  TChangeSet batch = EveryFieldTold(3);
  // This set tells no markers, refusal or whole map, so the checks below show that Take does not
  // wipe the earlier ones.
  TChangeSet later;
  later.Cells = {{mkForest, 0, 0, 50, 50}};
  later.WholeKinds = 1u << mkLabyrinth;
  later.MadeKnown = 4;
  later.SidesChanged = 1;
  later.Undo.push_back(TUndoRecord{});
  later.Claims.push_back(TClaims{});
  batch.Take(later);
  ASSERT_EQ(batch.Cells.size(), 2u);
  EXPECT_EQ(batch.Cells.back(), later.Cells.front());
  EXPECT_EQ(batch.WholeKinds, (1u << mkForest) | (1u << mkLabyrinth));
  EXPECT_TRUE(batch.Markers);
  EXPECT_EQ(batch.Refused->Message, "refused 3");
  EXPECT_EQ(batch.WholeMap->LevelsStored, 3);
  // 3 + 4 cells made known, and 2 * 3 + 1 sides changed, both 7.
  EXPECT_EQ(batch.MadeKnown, 7);
  EXPECT_EQ(batch.SidesChanged, 7);
  // Each change's undo stays with its own step of the history.
  EXPECT_TRUE(batch.Undo.empty());
  EXPECT_TRUE(batch.Claims.empty());
}

}  // namespace
}  // namespace kronvel

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "map/MapEditing.h"
#include "map/MapFile.h"
#include "view/TMapModel.h"

namespace kronvel {
namespace {

constexpr std::uint8_t kLabyrinthBit = 1u << mkLabyrinth;

// A batch tells once what all its changes did together.
TEST(MapModel, ABatchTellsEveryKindItsChangesTouched) {
  TMapModel model;
  std::vector<TChangeSet> told;
  QObject::connect(&model, &TMapModel::Changed,
                   [&told](const TChangeSet& change) { told.push_back(change); });
  auto other = TMapStore::Create();
  TMapCell known = TMapStore::BlankCell(mkLabyrinth, 5, 9);
  known.Top = known.Right = known.Bottom = known.Left = wkWall;
  known.Known = 1;
  other->CellAt(mkLabyrinth, 0, 2, 5, 9) = known;
  const auto image =
      std::make_shared<const std::vector<std::uint8_t>>(BuildMapFileImage(*other, mkLabyrinth));
  {
    const TMapModel::TBatch batch(model);
    ASSERT_EQ(model.Apply(TKindLoaded{mkLabyrinth, image, "other.qrx"}).WholeKinds, kLabyrinthBit);
    known.Known = 0;
    ASSERT_EQ(model.Apply(TPageCellWritten{2, 6, 9, known}).WholeKinds, 0);
    EXPECT_TRUE(told.empty());
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.front().WholeKinds, kLabyrinthBit);
  EXPECT_FALSE(told.front().Cells.empty());
  EXPECT_TRUE(told.front().PositionDisplay);
}

// Nested batches tell once, at the end of the outermost, with every cell in
// the order written and the history signal after the change.
TEST(MapModel, NestedBatchesTellOnceAtTheOutermostEnd) {
  TMapModel model;
  std::vector<std::string> heard;
  std::vector<TChangeSet> told;
  QObject::connect(&model, &TMapModel::Changed, [&](const TChangeSet& change) {
    told.push_back(change);
    heard.push_back("changed");
  });
  QObject::connect(&model, &TMapModel::HistoryChanged, [&] { heard.push_back("history"); });
  const auto image = std::make_shared<const std::vector<std::uint8_t>>(
      BuildMapFileImage(*TMapStore::Create(), mkLabyrinth));
  TMapCell seen = TMapStore::BlankCell(mkLabyrinth, 6, 9);
  seen.Top = wkWall;
  {
    const TMapModel::TBatch outer(model);
    {
      const TMapModel::TBatch inner(model);
      model.Apply(TPageCellWritten{2, 6, 9, seen});
      model.Apply(TKindLoaded{mkLabyrinth, image, "blank.qrx"});
    }
    model.Apply(TPageCellWritten{2, 7, 9, seen});
    EXPECT_TRUE(heard.empty());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"changed", "history"}));
  ASSERT_EQ(told.size(), 1u);
  ASSERT_GE(told.front().PageCells.size(), 2u);
  EXPECT_EQ(told.front().PageCells.front().X, 6);
  EXPECT_EQ(told.front().PageCells.back().X, 7);
  EXPECT_EQ(told.front().WholeKinds, kLabyrinthBit);
  EXPECT_TRUE(told.front().Undo.empty());
}

// What the model tells, in order, through both of its signals.
struct THeard {
  std::vector<std::string> Signals;
  std::vector<TChangeSet> Told;

  explicit THeard(TMapModel& model) {
    QObject::connect(&model, &TMapModel::Changed, [this](const TChangeSet& change) {
      Told.push_back(change);
      Signals.push_back("changed");
    });
    QObject::connect(&model, &TMapModel::HistoryChanged, [this] { Signals.push_back("history"); });
  }
  std::vector<std::string> Take() { return std::exchange(Signals, {}); }
};

using TSignals = std::vector<std::string>;

// A hand edit is a step of the history; undo and redo tell the change and
// the history; with nothing to undo the model tells nothing.
TEST(MapModel, AnEditItsUndoAndRedoTellTheChangeAndTheHistory) {
  TMapModel model;
  THeard heard(model);
  ASSERT_TRUE(model.Apply(TMarkerSet{2, 5, 9, "клад"}).Changed);
  EXPECT_EQ(heard.Take(), (TSignals{"changed", "history"}));
  EXPECT_TRUE(heard.Told.back().Markers);
  EXPECT_TRUE(model.CanUndo());
  EXPECT_TRUE(model.ChangedSinceSave(mkLabyrinth));

  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(heard.Take(), (TSignals{"changed", "history"}));
  EXPECT_TRUE(heard.Told.back().Markers);
  EXPECT_EQ(MarkerTextAt(model.Store().MarkersOf(), 2, 5, 9), "");
  EXPECT_FALSE(model.Undo());
  EXPECT_TRUE(heard.Take().empty());

  ASSERT_TRUE(model.CanRedo());
  ASSERT_TRUE(model.Redo());
  EXPECT_EQ(heard.Take(), (TSignals{"changed", "history"}));
  EXPECT_EQ(MarkerTextAt(model.Store().MarkersOf(), 2, 5, 9), "клад");
  EXPECT_FALSE(model.Redo());
  EXPECT_TRUE(heard.Take().empty());
}

// What the game page showed is no step: the change is told first, nothing
// can be undone; a change that changes nothing tells nothing at all.
TEST(MapModel, AnObservationTellsNoHistoryAndNoChangeTellsNothing) {
  TMapModel model;
  THeard heard(model);
  TMapCell seen = TMapStore::BlankCell(mkLabyrinth, 6, 9);
  seen.Top = wkWall;
  model.Apply(TPageCellWritten{2, 6, 9, seen});
  const TSignals first = heard.Take();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), "changed");
  EXPECT_FALSE(model.CanUndo());
  EXPECT_FALSE(model.Apply(TMarkerDeleted{2, 6, 9}).Changed);
  EXPECT_TRUE(heard.Take().empty());
}

// Saving a kind takes the changed-since-save mark away, and says so.
TEST(MapModel, MarkingAKindSavedTellsTheHistory) {
  TMapModel model;
  THeard heard(model);
  model.Apply(TMarkerSet{0, 3, 3, "a"});
  heard.Take();
  model.MarkSaved(mkLabyrinth);
  EXPECT_EQ(heard.Take(), (TSignals{"history"}));
  EXPECT_FALSE(model.ChangedSinceSave(mkLabyrinth));
  EXPECT_FALSE(model.AnyChangedSinceSave());
  EXPECT_TRUE(model.CanUndo());
}

// A batch joins what different changes told: the one set names them all.
TEST(MapModel, ABatchJoinsTheFlagsOfDifferentChanges) {
  TMapModel model;
  THeard heard(model);
  {
    const TMapModel::TBatch batch(model);
    model.Apply(TMarkerSet{0, 3, 3, "a"});
    model.Apply(TRouteEndSet{reFinish, 7, 8});
    model.Apply(TMapIndexSelected{mkLabyrinth, 2});
  }
  EXPECT_EQ(heard.Take(), (TSignals{"changed", "history"}));
  ASSERT_EQ(heard.Told.size(), 1u);
  const TChangeSet& told = heard.Told.front();
  EXPECT_TRUE(told.Markers);
  EXPECT_TRUE(told.Route);
  EXPECT_TRUE(told.Selection);
  EXPECT_EQ(model.RouteEnds().FinishX, 7);
  EXPECT_EQ(model.Store().LabIndex, 2);
}

}  // namespace
}  // namespace kronvel

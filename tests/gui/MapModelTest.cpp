#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace kronvel

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kronvel

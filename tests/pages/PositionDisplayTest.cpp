/*
 * Checks the texts PositionDisplay builds from a store: the lists of exits, ways down and traps,
 * the percentage of known cells and the position box. The tests mark cells or set the player's
 * place, then compare whole strings, so the order of entries and the "; " closing each one matter
 * too.
 */
#include <gtest/gtest.h>

#include "PageBuilder.h"
#include "pages/PositionDisplay.h"

namespace kronvel {
namespace {

TEST(PositionDisplay, ListsCellsLevelByLevelThenRowByRow) {
  auto store = testing::FreshStore(mkLabyrinth);
  store->LabIndex = 1;
  // Set before 1x12 on purpose: the list must come out in map order, not in the order of marking.
  store->CellAt(2, 7, 12).Exit = 1;
  store->CellAt(2, 7, 12).Trap = 1;
  store->CellAt(2, 8, 3).WayDown = 1;
  store->CellAt(0, 30, 30).WayDown = 1;
  store->CellAt(2, 1, 12).Exit = 1;
  store->CellAt(9, 1, 1).Trap = 1;
  store->CellAt(mkLabyrinth, 0, 1, 5, 5).Exit = 1;  // another labyrinth
  const TPositionTexts texts = PositionDisplay(*store);
  EXPECT_EQ(texts.Exits, "L-2 1x12; L-2 7x12; ");
  EXPECT_EQ(texts.Descents, "L-0 30x30; L-2 8x3; ");
  EXPECT_EQ(texts.Traps, "L-2 7x12; L-9 1x1; ");
  EXPECT_EQ(texts.KnownPercent, 0);
}

TEST(PositionDisplay, ForestsListOnlyExits) {
  auto store = testing::FreshStore(mkForest);
  store->CellAt(0, 100, 99).Exit = 1;
  store->CellAt(0, 3, 4).WayDown = 1;
  store->CellAt(0, 3, 4).Trap = 1;
  // 100 columns by 15 rows are 1500 of the forest's 10000 cells, hence 15 percent below.
  for (int x = 1; x <= 100; ++x) {
    for (int y = 1; y <= 15; ++y)
      store->CellAt(0, x, y).Known = 1;
  }
  const TPositionTexts texts = PositionDisplay(*store);
  EXPECT_EQ(texts.Exits, "L-0 100x99; ");
  EXPECT_EQ(texts.Descents, "");
  EXPECT_EQ(texts.Traps, "");
  EXPECT_EQ(texts.KnownPercent, 15);
}

TEST(PositionDisplay, CoordinateBox) {
  struct TCase {
    int Shown, X, Y;
    const char* Coords;
  };
  // The coordinates vanish for 0,0 and -1,-1, but one positive coordinate is enough to show both.
  const TCase cases[] = {{3, 0, 0, "L-3"},
                         {3, -1, -1, "L-3"},
                         {0, 12, 7, "L-0 12x7"},
                         {5, 0, 4, "L-5 0x4"},
                         {1, 9, -1, "L-1 9x-1"}};
  auto store = testing::FreshStore();
  for (const TCase& c : cases) {
    store->ShownLevel = c.Shown;
    store->PlayerX = c.X;
    store->PlayerY = c.Y;
    EXPECT_EQ(PositionDisplay(*store).Coords, c.Coords);
  }
}

}  // namespace
}  // namespace kronvel

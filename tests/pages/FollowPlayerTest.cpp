#include <gtest/gtest.h>

#include "pages/FollowPlayer.h"

namespace kronvel {
namespace {

TEST(FollowPlayer, MovesByTwiceTheMarginAndStaysOnTheGrid) {
  // A 32 x 32 labyrinth grid with 12 x 8 cells in view: margins 3 and 2.
  struct TCase {
    int Left, Top, X, Y;
    TGridScroll Expected;
  };
  const TCase cases[] = {
      {10, 10, 15, 13, {10, 10}},  // well inside
      {10, 10, 12, 13, {4, 10}},   // near the left edge
      {10, 10, 13, 13, {10, 10}},  // just at the margin
      {10, 10, 19, 13, {16, 10}},  // near the right edge (R = 21)
      {10, 10, 18, 13, {10, 10}},  // just at the right margin
      {10, 10, 15, 11, {10, 6}},   // near the top
      {10, 10, 15, 12, {10, 10}},  // just at the top margin
      {10, 10, 15, 16, {10, 14}},  // near the bottom (B = 17)
      {10, 10, 15, 15, {10, 10}},  // just at the bottom margin
      {2, 1, 3, 2, {0, 0}},        // never before the first column or row
      {19, 23, 30, 30, {20, 24}},  // never past the last
      {10, 10, -1, -1, {4, 6}},    // no position: toward the top-left corner
      {10, 10, -2147483647 - 1, 2147483647, {4, 14}},
  };
  for (const TCase& c : cases) {
    const TGridRange grid{c.Left, c.Top, 12, 8, 32, 32};
    EXPECT_EQ(FollowPlayer(grid, c.X, c.Y), c.Expected) << c.Left << " " << c.X << " " << c.Y;
  }
}

TEST(FollowPlayer, AViewLargerThanTheGridStartsAtItsFirstCell) {
  EXPECT_EQ(FollowPlayer(TGridRange{0, 0, 50, 40, 32, 32}, 30, 30), (TGridScroll{0, 0}));
}

}  // namespace
}  // namespace kronvel

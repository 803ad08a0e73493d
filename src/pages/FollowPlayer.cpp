#include "pages/FollowPlayer.h"

#include <cstdint>

namespace kronvel {

TGridScroll FollowPlayer(const TGridRange& grid, int x, int y) {
  // Wide arithmetic: the player's cell comes from a page and may be any
  // 32-bit number.
  const std::int64_t playerX = x;
  const std::int64_t playerY = y;
  int left = grid.LeftCol;
  int top = grid.TopRow;
  const std::int64_t right = std::int64_t{left} + grid.VisibleCols - 1;
  const std::int64_t bottom = std::int64_t{top} + grid.VisibleRows - 1;
  const int marginX = grid.VisibleCols / 4;
  const int marginY = grid.VisibleRows / 4;
  if (playerX - left < marginX) {
    left -= 2 * marginX;
  } else if (right - playerX < marginX) {
    left += 2 * marginX;
  }
  if (playerY - top < marginY) {
    top -= 2 * marginY;
  } else if (bottom - playerY < marginY) {
    top += 2 * marginY;
  }
  if (left < 0)
    left = 0;
  if (top < 0)
    top = 0;
  if (grid.ColCount - left < grid.VisibleCols)
    left = grid.ColCount - grid.VisibleCols;
  if (grid.RowCount - top < grid.VisibleRows)
    top = grid.RowCount - grid.VisibleRows;
  // A view wider or taller than the whole grid starts at its first column
  // or row rather than before it.
  if (left < 0)
    left = 0;
  if (top < 0)
    top = 0;
  return {left, top};
}

}  // namespace kronvel

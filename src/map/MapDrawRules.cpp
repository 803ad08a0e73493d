/*
 * Holds the arithmetic of drawing the map: door insets, the colour of visited cells, the lines of
 * a cell side, the cell size limits and the scrolling that follows the player. The functions work
 * on their arguments alone and draw nothing.
 */
#include "map/MapDrawRules.h"

#include <charconv>
#include <cmath>

namespace kronvel {

// Adding 1 before the division rounds to the nearest third: size 20 gives 7, size 10 gives 3.
int DoorInset(int cellSize) {
  return (cellSize + 1) / 3;
}

TColorRef Lighten(TColorRef color, int percent) {
  const int a = static_cast<int>(std::lround(255.0 - percent / 100.0 * 255.0));
  // The result wraps at 256 and is not clamped. At 20 percent a is 204, and a channel of 100
  // becomes 20604 mod 256 = 124.
  const auto channel = [a](int c) { return (c * a + a) % 256; };
  return MakeColorRef(channel(RedOf(color)), channel(GreenOf(color)), channel(BlueOf(color)));
}

TSideLines SideLines(TCellSide side, int kind, const TCellRect& rect, int inset) {
  if (kind < 0 || kind > wkGoldDoor)
    return {};
  // Walls get two full lines, an unknown side one full line, a passage one inset line and doors
  // two inset lines.
  const bool full = kind == wkWall || kind == wkUnknown;
  const bool doubled = kind != wkPassage && kind != wkUnknown;
  const int m = full ? 0 : inset;
  const TCellRect& r = rect;
  TSideLines lines;
  const auto push = [&lines](TSideLine line) {
    lines.Lines[static_cast<std::size_t>(lines.Count++)] = line;
  };
  // The second line lies one pixel further inward. For a door on top of a cell from 0 to 20 with
  // inset 7, the lines run from x 7 to 13 at y 0 and y 1.
  for (int step = 0; step < (doubled ? 2 : 1); ++step) {
    switch (side) {
      case csTop:
        push({r.Left + m, r.Top + step, r.Right - m, r.Top + step});
        break;
      case csBottom:
        push({r.Left + m, r.Bottom - step, r.Right - m, r.Bottom - step});
        break;
      case csLeft:
        push({r.Left + step, r.Top + m, r.Left + step, r.Bottom - m});
        break;
      case csRight:
        push({r.Right - step, r.Top + m, r.Right - step, r.Bottom - m});
        break;
    }
  }
  return lines;
}

bool CellSizeFromText(std::string_view text, int& size) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // Blanks or a plus around the number are refused, and size keeps its old value on each failure.
  if (text.empty() || error != std::errc() || last != end)
    return false;
  if (value < kCellSizeMin || value > kCellSizeMax)
    return false;
  size = value;
  return true;
}

}  // namespace kronvel

namespace kronvel {

TGridView FollowPlayerView(TGridView view, int x, int y, int colCount, int rowCount) {
  const int right = view.LeftCol + view.Columns - 1;
  const int bottom = view.TopRow + view.Rows - 1;
  const int marginX = view.Columns / 4;
  const int marginY = view.Rows / 4;
  // Scrolls by half a view once the player is within a quarter of an edge. With LeftCol 10 and 20
  // columns, x 26 is 3 from the right edge, below the margin of 5, so LeftCol becomes 20.
  if (x - view.LeftCol < marginX) {
    view.LeftCol -= 2 * marginX;
  } else if (right - x < marginX) {
    view.LeftCol += 2 * marginX;
  }
  if (y - view.TopRow < marginY) {
    view.TopRow -= 2 * marginY;
  } else if (bottom - y < marginY) {
    view.TopRow += 2 * marginY;
  }
  if (view.LeftCol < 0)
    view.LeftCol = 0;
  if (view.TopRow < 0)
    view.TopRow = 0;
  // Pulls the view back so that it ends at the last column: 32 columns with a view of 20 give
  // LeftCol 12.
  if (colCount - view.LeftCol < view.Columns)
    view.LeftCol = colCount - view.Columns;
  if (rowCount - view.TopRow < view.Rows)
    view.TopRow = rowCount - view.Rows;
  // A view larger than the grid shows it from its first cell.
  if (view.LeftCol < 0)
    view.LeftCol = 0;
  if (view.TopRow < 0)
    view.TopRow = 0;
  return view;
}

}  // namespace kronvel

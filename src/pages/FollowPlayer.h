#pragma once

namespace kronvel {

// The map grid's scroll state: the first visible column and row, how many
// columns and rows are fully visible, and the grid's size with its rulers.
struct TGridRange {
  int LeftCol = 0;
  int TopRow = 0;
  int VisibleCols = 0;
  int VisibleRows = 0;
  int ColCount = 0;
  int RowCount = 0;
};

struct TGridScroll {
  int LeftCol = 0;
  int TopRow = 0;

  friend bool operator==(const TGridScroll&, const TGridScroll&) = default;
};

// Keeps the player's cell (grid column x, grid row y) in view: when it comes
// within a quarter of the view of an edge, the view moves by half of it,
// and never past the grid's ends.
TGridScroll FollowPlayer(const TGridRange& grid, int x, int y);

}  // namespace kronvel

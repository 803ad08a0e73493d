#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "map/MapRecords.h"
#include "settings/TColorProfile.h"

namespace kronvel {

constexpr int kCellSizeMin = 10;
constexpr int kCellSizeMax = 40;
constexpr int kCellSizeDefault = 20;

// The inset of doors and passages: a third of the cell size, rounded.
int DoorInset(int cellSize);

// The colour of a visited cell: each channel c becomes (c * a + a) mod 256
// with a = round(255 - percent / 100 * 255).
TColorRef Lighten(TColorRef color, int percent);

// A cell's rectangle, right and bottom exclusive.
struct TCellRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// A line from (X1, Y1) up to, but not including, (X2, Y2).
struct TSideLine {
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;

  friend bool operator==(const TSideLine&, const TSideLine&) = default;
};

enum TCellSide : std::uint8_t { csTop, csRight, csBottom, csLeft };

// The lines of one side: none, one or two.
struct TSideLines {
  std::array<TSideLine, 2> Lines{};
  int Count = 0;

  const TSideLine* begin() const { return Lines.data(); }
  const TSideLine* end() const { return Lines.data() + Count; }
  bool empty() const { return Count == 0; }
  friend bool operator==(const TSideLines&, const TSideLines&) = default;
};

// The lines of one side of wall kind `kind` on the rectangle with inset
// `inset`: one line for a passage or an unknown side, two for walls and
// doors, none for kinds without a colour (10 and above).
TSideLines SideLines(TCellSide side, int kind, const TCellRect& rect, int inset);

// The text of the cell size box as a size, or nothing when it is not a
// number within 10..40.
bool CellSizeFromText(std::string_view text, int& size);

}  // namespace kronvel

#pragma once

// The pieces the map painter's cell-by-cell and grid passes share: colours,
// rectangles and lines in the painter's pixels. Only the painter's own
// sources include this.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <array>
#include <vector>

#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

namespace kronvel {
namespace mappaint {

inline QColor ColorOf(TColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// A filled rectangle with a one-pixel outline on its own edge pixels;
// right and bottom exclusive.
void Rectangle(QPainter& painter, const TCellRect& r, const QColor& fill, const QColor& line);

// The rectangle of a map cell: where the next cells of the pass paint over
// its last row or column, those are left to them.
void CellRectangle(QPainter& painter, const TCellRect& r, const QColor& fill, const QColor& line,
                   bool rightCovered, bool bottomCovered);

// The pixels of a line up to, but not including, its end point: always a
// row or a column; an empty rectangle for a line of no length.
QRect LineRect(const TSideLine& line);

// The enlarged rectangle of a cell, one pixel into its right and lower
// neighbours so that outlines of neighbours fall on one line.
inline TCellRect Enlarged(const QRect& cell) {
  return {cell.left(), cell.top(), cell.left() + cell.width() + 1, cell.top() + cell.height() + 1};
}

}  // namespace mappaint

// The profile's colours and the rulers' font, converted and measured once
// per paint.
struct TMapPainter::TPalette {
  TPalette(const TColorProfile& profile, const QFont& font);

  void DrawSide(QPainter& painter, TCellSide side, TWallKind kind, const TCellRect& rect,
                int inset) const;
  // The same from the lines worked out for the pass.
  void DrawSide(QPainter& painter, const TCellMarks& marks, TCellSide side, TWallKind kind,
                const TCellRect& rect) const;

  // The width of a ruler's number `number`, written as `text`.
  int TextWidth(int number, const QString& text) const;

  const QFont& Font;
  QFontMetrics Metrics;
  mutable std::vector<int> TextWidths;
  QColor Floor, Back, Line, OpenFloor, Visited, Text;
  std::array<QColor, wkGoldDoor + 1> Walls;
};

}  // namespace kronvel

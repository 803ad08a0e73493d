// The grid pass of the map painter: a screen of cells with as few painter
// calls as the picture allows.
//
// A map cell whose right and lower neighbours are map cells of the same pass
// ("covered") paints nothing outside its own square that the later cells do
// not paint over, once its right and bottom sides are left to them and its
// other sides and corner pictures are cut to its square. Its square's pixels
// therefore depend on the cell alone: the squares, fills and sides of all
// covered cells are written straight into a picture of the painter's own,
// and each row of them goes onto the target in one call, followed by the
// cells' pictures. Rulers and the other cells are painted one by one in
// their place in the row, so the pixels are those of painting every cell
// after the other.

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "view/MapPaintParts.h"
#include "view/TMapPainter.h"

namespace kronvel {

using mappaint::Enlarged;
using mappaint::LineRect;

namespace {

// Solid rectangles written straight into the pixels of a picture of 32-bit
// pixels; every rectangle lies inside it.
class TPixels {
 public:
  explicit TPixels(QImage& image)
      : Bits(reinterpret_cast<QRgb*>(image.bits())), Stride(image.bytesPerLine() / 4) {}

  QRgb* Line(int y) const { return Bits + y * Stride; }
  void Fill(const QRect& r, QRgb color) {
    QRgb* line = Line(r.top()) + r.left();
    for (int y = 0; y < r.height(); ++y, line += Stride)
      std::fill_n(line, r.width(), color);
  }

 private:
  QRgb* Bits;
  qsizetype Stride;
};

}  // namespace

TMapPainter::TCellMarks TMapPainter::MarksOf(const TMapScene& scene, int cellSize, int firstColumn,
                                             int firstRow, int lastColumn, int lastRow) {
  const TMapStore& store = *scene.Store;
  TCellMarks marks;
  const TCellRect origin = Enlarged(QRect(0, 0, cellSize, cellSize));
  const QRect own(0, 0, cellSize, cellSize);
  for (const TCellSide side : {csTop, csRight, csBottom, csLeft}) {
    for (int kind = 0; kind <= wkGoldDoor; ++kind) {
      const auto k = static_cast<std::size_t>(kind);
      TCellMarks::TSideRects& rects = marks.Sides[side][k];
      for (const TSideLine& line : SideLines(side, kind, origin, scene.DoorInset)) {
        const QRect pixels = LineRect(line);
        if (!pixels.isEmpty())
          rects.Rects[static_cast<std::size_t>(rects.Count++)] = pixels;
      }
      if (side != csLeft && side != csTop)
        continue;
      CutToOwnSquare(rects, own, marks.OwnLeftTop[side == csLeft ? 0 : 1][k]);
    }
  }
  marks.FirstColumn = firstColumn;
  marks.FirstRow = firstRow;
  marks.Columns = std::max(0, lastColumn - firstColumn + 1);
  const std::size_t count =
      static_cast<std::size_t>(marks.Columns * std::max(0, lastRow - firstRow + 1));
  marks.Spots.assign(count, 0);
  marks.Markers.assign(count, 0);
  const auto inPass = [&](int x, int y) {
    return x >= firstColumn && x <= lastColumn && y >= firstRow && y <= lastRow;
  };
  if (store.ShownLevel == scene.Route->TrackLevel) {
    for (const TRoutePicture::TSpot& spot : scene.Route->Track) {
      if (inPass(spot.X, spot.Y))
        ++marks.Spots[marks.IndexOf(spot.X, spot.Y)];
    }
  }
  for (const TMarker& marker :
       store.MarkersOf(store.MapKind, store.SelectedIndex(store.MapKind)).Items) {
    if (marker.Level == store.ShownLevel && inPass(marker.X, marker.Y))
      ++marks.Markers[marks.IndexOf(marker.X, marker.Y)];
  }
  return marks;
}

void TMapPainter::CutToOwnSquare(const TCellMarks::TSideRects& rects, const QRect& own,
                                 TCellMarks::TSideRects& cut) {
  for (int i = 0; i < rects.Count; ++i) {
    const QRect pixels = rects.Rects[static_cast<std::size_t>(i)].intersected(own);
    if (pixels.isEmpty())
      continue;
    QRect& before = cut.Rects[0];
    const QRect both = before.united(pixels);
    if (cut.Count == 1 && before.size() == pixels.size() &&
        both.width() * both.height() == 2 * pixels.width() * pixels.height()) {
      before = both;
    } else {
      cut.Rects[static_cast<std::size_t>(cut.Count++)] = pixels;
    }
  }
}

void TMapPainter::DrawGrid(QPainter& painter, const TMapScene& scene, int cellSize,
                           const QRect& area) const {
  const TMapStore& store = *scene.Store;
  const int side = TMapStore::MapSize(store.MapKind) + 2;
  const int firstColumn = std::max(0, area.left() / cellSize);
  const int firstRow = std::max(0, area.top() / cellSize);
  const int lastColumn = std::min(side - 1, area.right() / cellSize);
  const int lastRow = std::min(side - 1, area.bottom() / cellSize);
  const TPalette palette(*scene.Profile, scene.Font);
  const TCellMarks marks = MarksOf(scene, cellSize, firstColumn, firstRow, lastColumn, lastRow);
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  // The corner pictures reach at most into the cells right and below of
  // the next ones, which a covered cell's neighbours paint over.
  QRect block;
  if (level >= 0 && level < kLevelCount && 2 * cellSize >= TLabImageList::kSide) {
    block = QRect(QPoint(std::max(firstColumn, 1), std::max(firstRow, 1)),
                  QPoint(std::min(lastColumn - 1, side - 3), std::min(lastRow - 1, side - 3)));
  }
  painter.save();
  for (int row = firstRow; row <= lastRow; ++row) {
    const bool bottomCovered = row < lastRow && row + 1 < side - 1;
    const bool blockRow = !block.isEmpty() && row >= block.top() && row <= block.bottom();
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (blockRow && column == block.left()) {
        DrawCoveredRow(painter, scene, palette, marks, block.left(), block.right(), row, cellSize);
        column = block.right();
        continue;
      }
      const TCovered covered{column < lastColumn && column + 1 < side - 1, bottomCovered};
      DrawCellWith(painter, scene, palette, column, row,
                   QRect(column * cellSize, row * cellSize, cellSize, cellSize), covered, &marks);
    }
  }
  painter.restore();
}

void TMapPainter::PaintCoveredRow(const TMapScene& scene, const TPalette& palette,
                                  const TCellMarks& marks, int from, int to, int row,
                                  int cellSize) const {
  const int s = cellSize;
  const QSize size((to - from + 1) * s, s);
  if (RowCanvas.width() < size.width() || RowCanvas.height() < size.height())
    RowCanvas = QImage(size.expandedTo(RowCanvas.size()), QImage::Format_RGB32);
  TPixels pixels(RowCanvas);
  const TMapStore& store = *scene.Store;
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  // Every square's top row in the line colour, its left column too and its
  // fill right of it; the rows below the top one are all alike.
  const QRgb line = palette.Line.rgb();
  const QRgb floor = palette.Floor.rgb();
  const QRgb open = palette.OpenFloor.rgb();
  const QRgb visited = palette.Visited.rgb();
  pixels.Fill(QRect(QPoint(0, 0), QSize(size.width(), 1)), line);
  QRgb* const second = pixels.Line(1);
  for (int column = from; column <= to; ++column) {
    const QRgb fill = store.CellAt(level, column, row).Known == 0 ? floor
                      : store.VisitAt(level, column, row) != 0    ? visited
                                                                  : open;
    QRgb* const left = second + (column - from) * s;
    left[0] = line;
    std::fill_n(left + 1, s - 1, fill);
  }
  for (int y = 2; y < s; ++y)
    std::copy_n(second, size.width(), pixels.Line(y));
  std::array<QRgb, wkGoldDoor + 1> walls{};
  for (std::size_t kind = 0; kind < walls.size(); ++kind)
    walls[kind] = palette.Walls[kind].rgb();
  const auto drawSide = [&](int which, TWallKind kind, int x) {
    if (kind > wkGoldDoor)
      return;
    const TCellMarks::TSideRects& lines = marks.OwnLeftTop[static_cast<std::size_t>(which)][kind];
    for (int i = 0; i < lines.Count; ++i)
      pixels.Fill(lines.Rects[static_cast<std::size_t>(i)].translated(x, 0), walls[kind]);
  };
  for (int column = from; column <= to; ++column) {
    const TMapCell& record = store.CellAt(level, column, row);
    // The top side over the left one, as a cell paints them.
    drawSide(0, record.Left, (column - from) * s);
    drawSide(1, record.Top, (column - from) * s);
  }
}

void TMapPainter::DrawCoveredRow(QPainter& painter, const TMapScene& scene, const TPalette& palette,
                                 const TCellMarks& marks, int from, int to, int row,
                                 int cellSize) const {
  PaintCoveredRow(scene, palette, marks, from, to, row, cellSize);
  const TMapStore& store = *scene.Store;
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  const QImage band(RowCanvas.constBits(), (to - from + 1) * cellSize, cellSize,
                    RowCanvas.bytesPerLine(), QImage::Format_RGB32);
  const int top = row * cellSize;
  painter.drawImage(QPoint(from * cellSize, top), band);
  for (int column = from; column <= to; ++column) {
    const QRect cell(column * cellSize, top, cellSize, cellSize);
    DrawPictures(painter, scene, column, row, cell, store.CellAt(level, column, row));
    DrawRouteAndPlayer(painter, scene, column, row, cell, &marks, true);
  }
}

}  // namespace kronvel

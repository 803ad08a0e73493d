// The grid pass of the map painter: a screen of cells painted row by row,
// each row's rectangles gathered by colour so that a row takes a few dozen
// painter calls instead of several per cell.
//
// A map cell whose right and lower neighbours are map cells of the same
// pass ("covered") paints nothing the later cells do not paint over outside
// its own square once its right and bottom sides are left to them. So the
// covered cells of a row are painted layer by layer (squares, fills, left
// sides, top sides, pictures), each layer for the whole row, with the same
// pixels as painting them one after the other. Rulers and the other cells
// of a row are painted one by one in their place in the row.

#include <QPainter>
#include <vector>

#include "view/MapPaintParts.h"
#include "view/TMapPainter.h"

namespace kronvel {

struct TMapPainter::TRowBatch {
  std::vector<QRect> Floor;
  std::vector<QRect> OpenFloor;
  std::vector<QRect> Visited;
  std::array<std::vector<QRect>, wkGoldDoor + 1> Walls;
};

namespace {

// Every rectangle gathered in one colour, in one call; the list is emptied
// for the next row.
void FillAll(QPainter& painter, std::vector<QRect>& rects, const QColor& color) {
  if (rects.empty())
    return;
  painter.setBrush(color);
  painter.drawRects(rects.data(), static_cast<int>(rects.size()));
  rects.clear();
}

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
      TCellMarks::TSideRects& cut = marks.OwnLeftTop[side == csLeft ? 0 : 1][k];
      for (int i = 0; i < rects.Count; ++i) {
        const QRect pixels = rects.Rects[static_cast<std::size_t>(i)].intersected(own);
        if (!pixels.isEmpty())
          cut.Rects[static_cast<std::size_t>(cut.Count++)] = pixels;
      }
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

void TMapPainter::DrawGrid(QPainter& painter, const TMapScene& scene, int cellSize,
                           const QRect& area) const {
  const TMapStore& store = *scene.Store;
  const int side = TMapStore::MapSize(store.MapKind) + 2;
  const int firstColumn = std::max(0, area.left() / cellSize);
  const int firstRow = std::max(0, area.top() / cellSize);
  const int lastColumn = std::min(side - 1, area.right() / cellSize);
  const int lastRow = std::min(side - 1, area.bottom() / cellSize);
  const TPalette palette(*scene.Profile);
  const TCellMarks marks = MarksOf(scene, cellSize, firstColumn, firstRow, lastColumn, lastRow);
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  // The corner pictures reach at most into the cells right and below of
  // the next ones, which the covered cells' neighbours paint over.
  const bool runs = level >= 0 && level < kLevelCount && 2 * cellSize >= TLabImageList::kSide;
  TRowBatch batch;
  painter.save();
  for (int row = firstRow; row <= lastRow; ++row) {
    const bool bottomCovered = row < lastRow && row + 1 < side - 1;
    const int runFrom = std::max(firstColumn, 1);
    const int runTo = runs && row > 0 && bottomCovered ? std::min(lastColumn - 1, side - 3) : -1;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (column == runFrom && runFrom <= runTo) {
        DrawCoveredRun(painter, scene, palette, marks, batch, row, runFrom, runTo, cellSize);
        column = runTo;
        continue;
      }
      const TCovered covered{column < lastColumn && column + 1 < side - 1, bottomCovered};
      DrawCellWith(painter, scene, palette, column, row,
                   QRect(column * cellSize, row * cellSize, cellSize, cellSize), covered, &marks);
    }
  }
  painter.restore();
}

void TMapPainter::DrawCoveredRun(QPainter& painter, const TMapScene& scene, const TPalette& palette,
                                 const TCellMarks& marks, TRowBatch& batch, int row, int from,
                                 int to, int cellSize) const {
  const TMapStore& store = *scene.Store;
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  const int s = cellSize;
  const int top = row * s;
  // Each cell's square in the line colour, all in one; the fills leave the
  // top row and left column of each.
  painter.fillRect(from * s, top, (to - from + 1) * s, s, palette.Line);
  for (int column = from; column <= to; ++column) {
    const QRect inner(column * s + 1, top + 1, s - 1, s - 1);
    if (store.CellAt(level, column, row).Known == 0)
      batch.Floor.push_back(inner);
    else if (store.VisitAt(level, column, row) != 0)
      batch.Visited.push_back(inner);
    else
      batch.OpenFloor.push_back(inner);
  }
  painter.setPen(Qt::NoPen);
  FillAll(painter, batch.Floor, palette.Floor);
  FillAll(painter, batch.OpenFloor, palette.OpenFloor);
  FillAll(painter, batch.Visited, palette.Visited);
  DrawRunSides(painter, scene, palette, marks, batch, row, from, to, cellSize);
  for (int column = from; column <= to; ++column) {
    const QRect cell(column * s, top, s, s);
    DrawPictures(painter, scene, column, row, cell, store.CellAt(level, column, row));
    DrawRouteAndPlayer(painter, scene, column, row, cell, &marks, true);
  }
  painter.setPen(Qt::NoPen);
}

void TMapPainter::DrawRunSides(QPainter& painter, const TMapScene& scene, const TPalette& palette,
                               const TCellMarks& marks, TRowBatch& batch, int row, int from, int to,
                               int cellSize) const {
  const TMapStore& store = *scene.Store;
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  // All left sides before all top sides: a cell paints its top side over
  // its left one.
  for (int which = 0; which < 2; ++which) {
    for (int column = from; column <= to; ++column) {
      const TMapCell& record = store.CellAt(level, column, row);
      const TWallKind kind = which == 0 ? record.Left : record.Top;
      if (kind > wkGoldDoor)
        continue;
      const TCellMarks::TSideRects& lines = marks.OwnLeftTop[static_cast<std::size_t>(which)][kind];
      for (int i = 0; i < lines.Count; ++i) {
        batch.Walls[kind].push_back(
            lines.Rects[static_cast<std::size_t>(i)].translated(column * cellSize, row * cellSize));
      }
    }
    for (std::size_t kind = 0; kind < batch.Walls.size(); ++kind)
      FillAll(painter, batch.Walls[kind], palette.Walls[kind]);
  }
}

}  // namespace kronvel

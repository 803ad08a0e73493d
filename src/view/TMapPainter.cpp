/*
 * Paints map cells in a fixed order: fill and outline, side lines, stretched pictures, then the
 * route, markers and player on top. DrawCellWith serves both a lone cell and a grid pass; the pass
 * hands in counts and side rectangles prepared beforehand, and flags for the edges that later
 * cells paint over. A TPalette carries the colours and text widths, so a caller drawing many cells
 * can share one. Scaled pictures are kept in mutable members, so even const drawing calls change
 * the painter, and one painter must not draw from two threads at once.
 */
#include "view/TMapPainter.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "core/FileIo.h"
#include "map/MapDrawRules.h"
#include "view/MapPaintParts.h"

namespace kronvel {
namespace {

const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

}  // namespace

namespace mappaint {

// Right and Bottom are exclusive. The line colour fills the whole area and the fill goes one pixel
// in, which leaves a one-pixel outline: {0, 0, 10, 10} gives a 10 x 10 square with 8 x 8 of fill.
// At a width or height of 2 or less, it is all outline.
void Rectangle(QPainter& painter, const TCellRect& r, const QColor& fill, const QColor& line) {
  const int width = r.Right - r.Left;
  const int height = r.Bottom - r.Top;
  if (width <= 0 || height <= 0)
    return;
  painter.fillRect(r.Left, r.Top, width, height, line);
  if (width > 2 && height > 2)
    painter.fillRect(r.Left + 1, r.Top + 1, width - 2, height - 2, fill);
}

void CellRectangle(QPainter& painter, const TCellRect& r, const QColor& fill, const QColor& line,
                   bool rightCovered, bool bottomCovered) {
  // The short way leaves the right column and bottom row unpainted, so it needs both neighbours to
  // come later; with one flag set, the full rectangle is drawn. For {0, 0, 21, 21} it paints 20 x
  // 20 in the line colour and 19 x 19 of fill from (1, 1).
  if (!rightCovered || !bottomCovered) {
    Rectangle(painter, r, fill, line);
    return;
  }
  // The top row and left column in the line colour, the rest filled: the
  // line-coloured square under the fill takes one call instead of two.
  const int width = r.Right - r.Left - 1;
  const int height = r.Bottom - r.Top - 1;
  painter.fillRect(r.Left, r.Top, width, height, line);
  painter.fillRect(r.Left + 1, r.Top + 1, width - 1, height - 1, fill);
}

// The end point is left out whichever way the line runs. From X1 = 2 to X2 = 6 it covers 2 to 5;
// from 6 to 2 it covers 3 to 6, which is why a reversed line starts one past X2. Equal points give
// an empty rectangle.
QRect LineRect(const TSideLine& line) {
  if (line.Y1 == line.Y2) {
    const int from = std::min(line.X1, line.X2 + (line.X2 < line.X1 ? 1 : 0));
    return QRect(from, line.Y1, std::abs(line.X2 - line.X1), 1);
  }
  if (line.X1 == line.X2) {
    const int from = std::min(line.Y1, line.Y2 + (line.Y2 < line.Y1 ? 1 : 0));
    return QRect(line.X1, from, 1, std::abs(line.Y2 - line.Y1));
  }
  // A slanted line has no one-pixel rectangle; the empty result makes DrawSide skip it.
  return {};
}

}  // namespace mappaint

using mappaint::CellRectangle;
using mappaint::ColorOf;
using mappaint::Enlarged;
using mappaint::LineRect;
using mappaint::Rectangle;

// Visited is not read from the profile but derived from its open floor colour, so it follows when
// that colour changes.
TMapPainter::TPalette::TPalette(const TColorProfile& profile, const QFont& font)
    : Font(font),
      Metrics(font),
      Floor(ColorOf(profile.FloorColor)),
      Back(ColorOf(profile.BackColor)),
      Line(ColorOf(profile.LineColor)),
      OpenFloor(ColorOf(profile.OpenFloorColor)),
      Visited(ColorOf(Lighten(profile.OpenFloorColor, 80))),
      Text(ColorOf(profile.TextColor)) {
  for (std::size_t k = 0; k < Walls.size(); ++k)
    Walls[k] = ColorOf(profile.WallColors[k]);
}

// Widths are measured at first use and kept by number, with -1 for a slot not measured yet. The
// text must be that number's own text, since only the number finds the slot. Numbers outside 0 to
// 1000 are measured at each call, which bounds the table.
int TMapPainter::TPalette::TextWidth(int number, const QString& text) const {
  // Each number shows on two rulers, often on all four; the numbers of a
  // grid's rulers stay below its side.
  constexpr int kMostKept = 1000;
  if (number < 0 || number > kMostKept)
    return Metrics.horizontalAdvance(text);
  const auto index = static_cast<std::size_t>(number);
  if (index >= TextWidths.size())
    TextWidths.resize(index + 1, -1);
  if (TextWidths[index] < 0)
    TextWidths[index] = Metrics.horizontalAdvance(text);
  return TextWidths[index];
}

// Walls is indexed only when there is a line to draw, so a kind without lines never reaches the
// array.
void TMapPainter::TPalette::DrawSide(QPainter& painter, TCellSide side, TWallKind kind,
                                     const TCellRect& rect, int inset) const {
  const TSideLines lines = SideLines(side, kind, rect, inset);
  if (lines.empty())
    return;  // no colour to look up either
  for (const TSideLine& line : lines) {
    const QRect pixels = LineRect(line);
    if (!pixels.isEmpty())
      painter.fillRect(pixels, Walls[kind]);
  }
}

void TMapPainter::TPalette::DrawSide(QPainter& painter, const TCellMarks& marks, TCellSide side,
                                     TWallKind kind, const TCellRect& rect) const {
  // The prepared rectangles end at wkGoldDoor; a higher kind would index past the table.
  if (kind > wkGoldDoor)
    return;
  const TCellMarks::TSideRects& lines = marks.Sides[side][kind];
  for (int i = 0; i < lines.Count; ++i)
    painter.fillRect(lines.Rects[static_cast<std::size_t>(i)].translated(rect.Left, rect.Top),
                     Walls[kind]);
}

void TMapPainter::DrawRuler(QPainter& painter, const TPalette& palette, int column, int row,
                            int last, const QRect& cell) const {
  const int left = cell.left() + 2;
  const int top = cell.top() + 2;
  const int right = cell.left() + cell.width();
  const int bottom = cell.top() + cell.height();
  Rectangle(painter, {left, top, right, bottom}, palette.Back, palette.Back);
  // The four corners belong to both a row and a column ruler, so they stay blank.
  const bool corner = (column == 0 || column == last) && (row == 0 || row == last);
  if (corner)
    return;
  // The left and right rulers show the row, the upper and lower ones the column: column 0, row 7
  // shows 7, and column 4, row 0 shows 4.
  const int number = column == 0 || column == last ? row : column;
  const QString text = QString::number(number);
  const QFontMetrics& metrics = palette.Metrics;
  const int width = palette.TextWidth(number, text);
  const int height = metrics.height();
  // Each half is rounded down by itself: left 2, right 22 and a text width of 7 give x = 2 + 10 -
  // 3 = 9.
  const int x = left + (right - left) / 2 - width / 2;
  const int y = top + (bottom - top) / 2 - height / 2;
  painter.fillRect(x, y, width, height, palette.Back);
  painter.setFont(palette.Font);
  painter.setPen(palette.Text);
  // drawText takes the baseline while y is the top of the text, hence the ascent.
  painter.drawText(x, y + metrics.ascent(), text);
}

// A lone cell has no later neighbours to finish its edges, so nothing is passed as covered. The
// palette is built anew for each call, which makes this costly for many cells.
void TMapPainter::DrawCell(QPainter& painter, const TMapScene& scene, int column, int row,
                           const QRect& cell) const {
  DrawCellWith(painter, scene, TPalette(*scene.Profile, scene.Font), column, row, cell, {});
}

void TMapPainter::DrawCellWith(QPainter& painter, const TMapScene& scene, const TPalette& palette,
                               int column, int row, const QRect& cell, TCovered covered,
                               const TCellMarks* marks) const {
  const TMapStore& store = *scene.Store;
  // Columns and rows 0 and `last` are rulers. A map of size 30 has its cells at 1 to 30 and `last`
  // at 31.
  const int last = TMapStore::MapSize(store.MapKind) + 1;
  if (column <= 0 || row <= 0 || column >= last || row >= last) {
    DrawRuler(painter, palette, column, row, last, cell);
    return;
  }
  const TCellRect rect = Enlarged(cell);
  // The forest reads level 0 whatever level is shown.
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  // There is no record to read for such a level, so the cell gets an empty square and no sides,
  // pictures or route.
  if (level < 0 || level >= kLevelCount) {
    Rectangle(painter, rect, palette.Floor, palette.Line);
    return;
  }
  const TMapCell& record = store.CellAt(level, column, row);
  // A known cell's open-zone fill covers the unknown-zone fill completely,
  // outline included, so only the one that shows is drawn.
  if (record.Known == 0) {
    CellRectangle(painter, rect, palette.Floor, palette.Line, covered.Right, covered.Bottom);
  } else {
    const bool visited = store.VisitAt(level, column, row) != 0;
    CellRectangle(painter, rect, visited ? palette.Visited : palette.OpenFloor, palette.Line,
                  covered.Right, covered.Bottom);
  }
  // Left and top sides are drawn last, so their colour wins on pixels they share with the right
  // and bottom ones. Both branches must keep the same order to give the same picture.
  if (marks != nullptr) {
    if (!covered.Right)
      palette.DrawSide(painter, *marks, csRight, record.Right, rect);
    if (!covered.Bottom)
      palette.DrawSide(painter, *marks, csBottom, record.Bottom, rect);
    palette.DrawSide(painter, *marks, csLeft, record.Left, rect);
    palette.DrawSide(painter, *marks, csTop, record.Top, rect);
  } else {
    if (!covered.Right)
      palette.DrawSide(painter, csRight, record.Right, rect, scene.DoorInset);
    if (!covered.Bottom)
      palette.DrawSide(painter, csBottom, record.Bottom, rect, scene.DoorInset);
    palette.DrawSide(painter, csLeft, record.Left, rect, scene.DoorInset);
    palette.DrawSide(painter, csTop, record.Top, rect, scene.DoorInset);
  }
  DrawPictures(painter, scene, column, row, cell, record);
  DrawRouteAndPlayer(painter, scene, column, row, cell, marks);
}

const QImage& TMapPainter::Stretched(int index, const QSize& size) const {
  // A new size rescales all the pictures and overwrites the old ones, so a reference returned
  // earlier then shows the new size. Switching between two sizes would rescale at each switch. The
  // size starts out invalid, so the first call fills the array.
  if (size != StretchedSize) {
    for (int i = 0; i < TLabImageList::kCount; ++i) {
      StretchedImages[static_cast<std::size_t>(i)] =
          Images.Image(i).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    StretchedSize = size;
  }
  return StretchedImages[static_cast<std::size_t>(index)];
}

void TMapPainter::DrawPictures(QPainter& painter, const TMapScene& scene, int x, int y,
                               const QRect& cell, const TMapCell& record) const {
  const TMapStore& store = *scene.Store;
  // Three pixels stay free at the left and top, two at the right and bottom: a 20-pixel cell at 0
  // gets a 15 x 15 picture covering 3 to 17.
  const QRect stretched(cell.left() + 3, cell.top() + 3, cell.width() - 5, cell.height() - 5);
  const auto stretch = [&](int index) {
    // Cells of 5 pixels or less have no room and get no pictures.
    if (stretched.width() > 0 && stretched.height() > 0) {
      painter.drawImage(stretched.topLeft(), Stretched(index, stretched.size()));
    }
  };
  // All pictures share one rectangle, so the order of these tests decides which lies on top when a
  // cell has several.
  if (record.Exit != 0)
    stretch(TLabImageList::liExit);
  if (record.WayDown != 0)
    stretch(TLabImageList::liWayDown);
  if (record.WayUp != 0)
    stretch(TLabImageList::liWayUp);
  if (record.Trap != 0)
    stretch(TLabImageList::liTrap);
  const TMapStore::TTextsShown texts = store.TextsShownAt(store.ShownLevel, x, y);
  if (texts.Loot)
    stretch(TLabImageList::liLoot);
  if (texts.Mob)
    stretch(TLabImageList::liMob);
}

void TMapPainter::DrawRouteAndPlayer(QPainter& painter, const TMapScene& scene, int x, int y,
                                     const QRect& cell, const TCellMarks* marks,
                                     bool ownSquare) const {
  const TMapStore& store = *scene.Store;
  const TRoutePicture& route = *scene.Route;
  // The centre is rounded up for odd sizes: a cell 21 pixels wide at 0 has cx = 11, one of 20 has
  // 10.
  const int cx = cell.left() + (cell.width() + 1) / 2;
  const int cy = cell.top() + (cell.height() + 1) / 2;
  const bool routeLevel = store.ShownLevel == route.TrackLevel;
  // A spot or marker met twice is drawn twice, as the lists have it.
  if (marks != nullptr) {
    for (int n = marks->Spots[marks->IndexOf(x, y)]; n > 0; --n)
      painter.fillRect(cx - 2, cy - 2, 4, 4, kLime);
  } else if (routeLevel) {
    for (const TRoutePicture::TSpot& spot : route.Track) {
      if (spot.X == x && spot.Y == y)
        painter.fillRect(cx - 2, cy - 2, 4, 4, kLime);
    }
  }
  // A stair the route takes: a frame round its square.
  for (const TRoutePicture::TSpot& stair : route.Stairs) {
    if (routeLevel && stair.X == x && stair.Y == y) {
      painter.setPen(kLime);
      // Without a brush the frame stays hollow and keeps the spot under it visible. With the
      // one-pixel pen it covers 8 x 8 pixels, from cx - 4 to cx + 3, one pixel clear of the 4 x 4
      // spot.
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(cx - 4, cy - 4, 7, 7);
    }
  }
  const QPoint corner(cell.left() + 1, cell.top() + 1);
  // Corner pictures start one pixel into the cell, so a 20-pixel cell has 19 x 19 pixels left for
  // them. Cutting this to the image's own rectangle keeps the source area inside a smaller
  // picture.
  const QRect own = QRect(0, 0, cell.width() - 1, cell.height() - 1);
  const auto drawCorner = [&](int index) {
    const QImage& image = Images.Image(index);
    if (!ownSquare)
      painter.drawImage(corner, image);
    else
      painter.drawImage(corner, image, own.intersected(image.rect()));
  };
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  // Flags are drawn in the castle only; the map kind is tested before the record is read.
  if (store.MapKind == mkCastle && store.CellAt(level, x, y).Flag != 0) {
    drawCorner(TLabImageList::liFlag);
  }
  if (marks != nullptr) {
    for (int n = marks->Markers[marks->IndexOf(x, y)]; n > 0; --n)
      drawCorner(TLabImageList::liMarker);
  } else {
    // For a lone cell the selected marker list is walked in full, testing level and square each
    // time.
    for (const TMarker& marker :
         store.MarkersOf(store.MapKind, store.SelectedIndex(store.MapKind)).Items) {
      if (marker.Level == store.ShownLevel && marker.X == x && marker.Y == y) {
        drawCorner(TLabImageList::liMarker);
      }
    }
  }
  const bool playerLevel = store.ShownLevel == store.PlayerLevel;
  // Start and finish need the shown level to be the player's as well as the route's, while the
  // track's spots need only the route's.
  if (routeLevel && playerLevel) {
    if (x == route.StartX && y == route.StartY) {
      drawCorner(TLabImageList::liStart);
    }
    if (x == route.FinishX && y == route.FinishY) {
      drawCorner(TLabImageList::liFinish);
    }
  }
  // The player comes last and so lies over route, flag and markers.
  if (playerLevel && x == store.PlayerX && y == store.PlayerY) {
    painter.setPen(kYellow);
    painter.setBrush(store.PositionKnown == 1 ? kLime : kRed);
    painter.drawEllipse(QRect(cx - 3, cy - 3, 5, 5));
    // The painter goes on to other cells, and a brush left set would fill later outlines.
    painter.setBrush(Qt::NoBrush);
  }
}

void TMapPainter::DrawSampleCell(QPainter& painter, const TColorProfile& profile, const QFont& font,
                                 int column, int row, const QRect& cell) const {
  // Five cells with a ruler on either side: indexes 0 and 6 are rulers, 1 to 5 are cells.
  constexpr int kLast = 6;
  const TPalette palette(profile, font);
  if (column <= 0 || row <= 0 || column >= kLast || row >= kLast) {
    DrawRuler(painter, palette, column, row, kLast, cell);
    return;
  }
  const TMapCell& record = SampleMap()[column - 1][row - 1];
  const TCellRect rect = Enlarged(cell);
  // The sample has no covered edges and no visited state, so each cell gets its full outline and
  // one of two fills.
  Rectangle(painter, rect, record.Known != 0 ? palette.OpenFloor : palette.Floor, palette.Line);
  constexpr int kSampleInset = 7;
  palette.DrawSide(painter, csTop, record.Top, rect, kSampleInset);
  palette.DrawSide(painter, csRight, record.Right, rect, kSampleInset);
  palette.DrawSide(painter, csBottom, record.Bottom, rect, kSampleInset);
  palette.DrawSide(painter, csLeft, record.Left, rect, kSampleInset);
}

const TMapCell (&TMapPainter::SampleMap())[5][5] {
  // Sides top, right, bottom, left and the known byte, by row y (outer) and
  // column x; stored x-major like the map store.
  struct TSample {
    int Top, Right, Bottom, Left, Known;
  };
  static const TSample rows[5][5] = {
      {{1, 0, 0, 1, 1}, {1, 0, 0, 0, 1}, {1, 0, 4, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 0, 1}},
      {{0, 0, 0, 1, 1}, {0, 6, 6, 0, 0}, {4, 6, 6, 6, 0}, {0, 0, 6, 6, 0}, {0, 1, 1, 0, 1}},
      {{0, 2, 0, 1, 1}, {6, 6, 6, 2, 0}, {1, 8, 9, 6, 1}, {6, 3, 6, 8, 0}, {0, 1, 1, 3, 1}},
      {{0, 0, 0, 1, 1}, {6, 6, 0, 0, 0}, {9, 6, 5, 6, 0}, {6, 0, 0, 6, 0}, {0, 1, 1, 0, 1}},
      {{0, 0, 1, 1, 1}, {0, 0, 1, 0, 1}, {5, 0, 1, 0, 1}, {0, 0, 1, 0, 1}, {0, 1, 1, 0, 1}},
  };
  // Built once, at the first call, and kept for the program's life, so the returned reference
  // stays valid. The struct is there because a function cannot return a plain array.
  static const auto map = [] {
    struct TSampleMap {
      TMapCell Cells[5][5];
    } result{};
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The indexes swap here: {0, 2, 0, 1, 1}, at rows[2][0], goes to Cells[0][2], which is
        // column 1, row 3 of the sample.
        const TSample& s = rows[y][x];
        TMapCell& cell = result.Cells[x][y];
        cell.Top = static_cast<TWallKind>(s.Top);
        cell.Right = static_cast<TWallKind>(s.Right);
        cell.Bottom = static_cast<TWallKind>(s.Bottom);
        cell.Left = static_cast<TWallKind>(s.Left);
        cell.Known = static_cast<std::uint8_t>(s.Known);
      }
    }
    return result;
  }();
  return map.Cells;
}

}  // namespace kronvel

namespace kronvel {

QImage RenderGridImage(const TMapPainter& painter, const TMapScene& scene, int cellSize) {
  // The 2 is for the rulers on both sides: a map of size 30 at 20 pixels a cell gives 32 * 20 =
  // 640 pixels.
  const int side = (TMapStore::MapSize(scene.Store->MapKind) + 2) * cellSize;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(ColorOf(scene.Profile->BackColor));
  QPainter canvas(&image);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  painter.DrawGrid(canvas, scene, cellSize, QRect(0, 0, side, side));
  // Painting ends before the return, as the image is handed out while `canvas` still exists.
  canvas.end();
  return image;
}

TStatus SaveGridPicture(const TMapPainter& painter, const TMapScene& scene, int cellSize,
                        const std::string& path) {
  const QImage image = RenderGridImage(painter, scene, cellSize);
  // The picture is encoded in memory first, so a failed encoding returns before anything is
  // written to `path`.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    return TError{path + ": the picture cannot be encoded"};
  // PNG data can contain zero bytes, so the string is built with its length given.
  return WriteFileAtomically(path,
                             std::string(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace kronvel

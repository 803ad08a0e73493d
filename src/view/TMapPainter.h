#pragma once

#include <QFont>
#include <QRect>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "map/TMapStore.h"
#include "settings/TColorProfile.h"
#include "view/LabImageList.h"

class QPainter;

namespace kronvel {

// The route as the map shows it: the squares of the last route found, its
// start and finish, and the level it was searched on.
struct TRoutePicture {
  struct TSpot {
    int X = 0;
    int Y = 0;
  };
  std::vector<TSpot> Track;
  int StartX = -1;
  int StartY = -1;
  int FinishX = -1;
  int FinishY = -1;
  int TrackLevel = 0;
  std::vector<TSpot> Stairs;  // the cells of the track where it changes level
};

// Everything one paint reads.
struct TMapScene {
  const TMapStore* Store = nullptr;
  const TRoutePicture* Route = nullptr;
  const TColorProfile* Profile = nullptr;
  int DoorInset = 7;
  QFont Font;
};

// Paints the cells of the map grid from the store, cell by cell, onto any
// painter: the map window, the settings dialog's sample and exported
// pictures all go through here and give the same pixels.
class TMapPainter {
 public:
  explicit TMapPainter(const TLabImageList& images) : Images(images) {}

  // One grid cell; `cell` is its rectangle (rulers are column or row 0 and
  // side - 1, the grid having `side` columns and rows).
  void DrawCell(QPainter& painter, const TMapScene& scene, int column, int row,
                const QRect& cell) const;

  // Every cell that meets `area` (grid pixels from the grid's corner at
  // (0, 0)): the pixels of painting them in the grid's order, row by row
  // from the left, with far fewer painter calls (see TMapGridPass.cpp).
  void DrawGrid(QPainter& painter, const TMapScene& scene, int cellSize, const QRect& area) const;

  // A cell of the 5 x 5 sample map: walls and fills only, with inset 7.
  void DrawSampleCell(QPainter& painter, const TColorProfile& profile, const QFont& font,
                      int column, int row, const QRect& cell) const;

  // The fixed sample map, [x-1][y-1].
  static const TMapCell (&SampleMap())[5][5];

 private:
  struct TPalette;
  // How many route spots and markers of the shown level fall on each cell
  // of a pass, counted once per pass rather than looked up per cell.
  struct TCellMarks {
    int FirstColumn = 0;
    int FirstRow = 0;
    int Columns = 0;
    std::vector<std::uint16_t> Spots;
    std::vector<std::uint16_t> Markers;
    // The side lines of every side and wall kind as rectangles on a cell
    // at (0, 0), for the pass's cell size and inset.
    struct TSideRects {
      std::array<QRect, 2> Rects;
      int Count = 0;
    };
    std::array<std::array<TSideRects, wkGoldDoor + 1>, 4> Sides;
    // The left and top side lines cut to the cell's own square, for cells
    // whose right and lower neighbours paint over the rest.
    std::array<std::array<TSideRects, wkGoldDoor + 1>, 2> OwnLeftTop;
    std::size_t IndexOf(int column, int row) const {
      return static_cast<std::size_t>((row - FirstRow) * Columns + (column - FirstColumn));
    }
  };
  // The lines of a side cut to the cell's own square; the two lines of a
  // wall or door side by side become one rectangle.
  static void CutToOwnSquare(const TCellMarks::TSideRects& rects, const QRect& own,
                             TCellMarks::TSideRects& cut);
  static TCellMarks MarksOf(const TMapScene& scene, int cellSize, int firstColumn, int firstRow,
                            int lastColumn, int lastRow);
  // Sides that the next cells of the same pass paint over completely (the
  // right or lower neighbour is a map cell painted later) are left out.
  struct TCovered {
    bool Right = false;
    bool Bottom = false;
  };
  void DrawCellWith(QPainter& painter, const TMapScene& scene, const TPalette& palette, int column,
                    int row, const QRect& cell, TCovered covered,
                    const TCellMarks* marks = nullptr) const;
  // The covered cells `from`..`to` of a grid row: map cells whose right
  // and lower neighbours are map cells of the same pass. Their squares,
  // fills and left and top sides go straight into the pixels of RowCanvas,
  // from its corner.
  void PaintCoveredRow(const TMapScene& scene, const TPalette& palette, const TCellMarks& marks,
                       int from, int to, int row, int cellSize) const;
  // Those onto the painter in one, then the pictures of the cells.
  void DrawCoveredRow(QPainter& painter, const TMapScene& scene, const TPalette& palette,
                      const TCellMarks& marks, int from, int to, int row, int cellSize) const;
  // A picture stretched to the size of the cells' picture rectangle, made
  // once per size.
  const QImage& Stretched(int index, const QSize& size) const;
  void DrawRuler(QPainter& painter, const TPalette& palette, int column, int row, int last,
                 const QRect& cell) const;
  void DrawPictures(QPainter& painter, const TMapScene& scene, int x, int y, const QRect& cell,
                    const TMapCell& record) const;
  // `ownSquare`: the pictures in the cell's corner are cut to its square,
  // the rest being painted over by the cells after it.
  void DrawRouteAndPlayer(QPainter& painter, const TMapScene& scene, int x, int y,
                          const QRect& cell, const TCellMarks* marks, bool ownSquare = false) const;

  const TLabImageList& Images;
  mutable std::array<QImage, TLabImageList::kCount> StretchedImages;
  mutable QSize StretchedSize;
  // The covered cells of one grid row, painted before they go onto the
  // painter; kept for the next rows and paints.
  mutable QImage RowCanvas;
};

}  // namespace kronvel

class QImage;

namespace kronvel {

// The whole grid of the scene's active map and level as a picture, from
// pixel (0, 0): N + 2 columns and rows of `cellSize` pixels.
QImage RenderGridImage(const TMapPainter& painter, const TMapScene& scene, int cellSize);

// That picture as a PNG file, written atomically.
TStatus SaveGridPicture(const TMapPainter& painter, const TMapScene& scene, int cellSize,
                        const std::string& path);

}  // namespace kronvel

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "MapPaintFixtures.h"
#include "view/TMapPainter.h"

namespace kronvel {
namespace {

using TRgb = std::array<int, 3>;

class MapPainterTest : public ::testing::Test {
 protected:
  QImage Render(int cellSize = 20) {
    // The scene holds pointers to the fixture's members, so it shows later changes too. The
    // whole-number division gives the door inset: 21 / 3 = 7 at size 20, 11 / 3 = 3 at size 10.
    const TMapScene scene{Store.get(), &Route, &Profile, (cellSize + 1) / 3, QFont()};
    return RenderGridImage(Painter, scene, cellSize);
  }
  static TRgb At(const QImage& image, int x, int y) {
    const QColor color = image.pixelColor(x, y);
    return {color.red(), color.green(), color.blue()};
  }
  // Whether any pixel of the rectangle has the colour.
  static bool AnyIn(const QImage& image, const QRect& rect, TRgb rgb) {
    // QRect's bottom() and right() are the last row and column inside, so <= is right here:
    // QRect(0, 100, 20, 20) gives rows 100 to 119.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        if (At(image, x, y) == rgb)
          return true;
      }
    }
    return false;
  }
  // Hands out the stored cell itself, on labyrinth level 0; what a test writes through it appears
  // in the next Render.
  TMapCell& Cell(int x, int y) { return Store->CellAt(mkLabyrinth, 0, 0, x, y); }

  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRoutePicture Route;
  TColorProfile Profile = DefaultProfile;
  TLabImageList Images;
  TMapPainter Painter{Images};
};

// Black is both the floor of a known cell and the ground of the rulers; an unknown cell is kGrey
// inside with kLineGrey along its top and left.
const TRgb kGrey{100, 100, 100}, kLineGrey{128, 128, 128}, kBlack{0, 0, 0};
const TRgb kYellow{255, 255, 0}, kRed{255, 0, 0}, kLime{0, 255, 0}, kWhite{255, 255, 255};

TEST_F(MapPainterTest, BlankLevel) {
  const QImage image = Render();
  // 30 cells and a ruler cell at either end: 32 * 20 = 640.
  ASSERT_EQ(image.size(), QSize(640, 640));
  EXPECT_EQ(At(image, 110, 110), kGrey);      // cell (5, 5) inside
  EXPECT_EQ(At(image, 110, 100), kLineGrey);  // its unknown top side
  EXPECT_EQ(At(image, 100, 110), kLineGrey);  // its unknown left side
  EXPECT_EQ(At(image, 101, 110), kGrey);      // one pixel only
  // Walls along the border of the 30 x 30 area, two pixels wide.
  EXPECT_EQ(At(image, 20, 110), kYellow);
  EXPECT_EQ(At(image, 21, 110), kYellow);
  EXPECT_EQ(At(image, 22, 110), kGrey);
  EXPECT_EQ(At(image, 110, 20), kYellow);
  EXPECT_EQ(At(image, 620, 110), kYellow);  // right wall of column 30 on the ruler
  EXPECT_EQ(At(image, 621, 110), kYellow);
  EXPECT_EQ(At(image, 619, 110), kGrey);
  EXPECT_EQ(At(image, 110, 621), kYellow);  // bottom wall of row 30
  EXPECT_EQ(At(image, 110, 622), kBlack);
  // Rulers: numbers in white on black, corners black.
  EXPECT_TRUE(AnyIn(image, QRect(0, 100, 20, 20), kWhite));
  EXPECT_TRUE(AnyIn(image, QRect(100, 0, 20, 20), kWhite));
  // Starts at 622 because the right wall of column 30 takes the ruler's first two pixels, 620 and
  // 621.
  EXPECT_TRUE(AnyIn(image, QRect(622, 100, 18, 20), kWhite));
  for (const QPoint corner : {QPoint(0, 0), QPoint(620, 0), QPoint(0, 620), QPoint(620, 620)}) {
    EXPECT_FALSE(AnyIn(image, QRect(corner + QPoint(2, 2), QSize(18, 18)), kWhite)) << corner.x();
  }
}

TEST_F(MapPainterTest, RedDoorUsesTheInset) {
  // First and Last are the outermost red pixels, counted from the cell's left: the inset and the
  // cell size less the inset, so 7 and 20 - 7 = 13, or 3 and 10 - 3 = 7.
  const struct { int CellSize, First, Last; } cases[] = {{20, 7, 13}, {10, 3, 7}};
  for (const auto& c : cases) {
    Cell(5, 5).Known = 1;
    Cell(5, 5).Top = wkRedDoor;
    const QImage image = Render(c.CellSize);
    const int left = 5 * c.CellSize;
    const int top = 5 * c.CellSize;
    for (int row : {top, top + 1}) {
      EXPECT_EQ(At(image, left + c.First, row), kRed) << c.CellSize;
      EXPECT_EQ(At(image, left + c.Last, row), kRed) << c.CellSize;
      EXPECT_NE(At(image, left + c.First - 1, row), kRed) << c.CellSize;
      EXPECT_NE(At(image, left + c.Last + 1, row), kRed) << c.CellSize;
    }
    // The door is two pixels thick, so the third row is free of it.
    EXPECT_NE(At(image, left + c.First, top + 2), kRed);
  }
}

TEST_F(MapPainterTest, SideOfKindTenDrawsNothing) {
  // The single 1 makes the cell known, which is why its inside is expected black and not the grey
  // of an unknown cell.
  Cell(5, 5) = {wkMithrilDoor, wkMithrilDoor, wkMithrilDoor, wkMithrilDoor, 0, 0, 0, 0, 0, 1, 0};
  Cell(4, 5).Known = 1;
  const QImage image = Render();
  EXPECT_EQ(At(image, 110, 100), kLineGrey);  // the outline only
  EXPECT_EQ(At(image, 110, 101), kBlack);
  EXPECT_EQ(At(image, 101, 110), kBlack);
  EXPECT_EQ(At(image, 110, 119), kBlack);
}

TEST_F(MapPainterTest, VisitedCellIsLightened) {
  Cell(5, 5).Known = 1;
  Store->VisitAt(mkLabyrinth, 0, 0, 5, 5) = 1;
  Cell(7, 5).Known = 1;
  EXPECT_EQ(At(Render(), 110, 110), (TRgb{51, 51, 51}));
  EXPECT_EQ(At(Render(), 150, 110), kBlack);  // known, not visited
  // The new floor colour counts from the next Render on. Lightening a white floor does not stay at
  // white: the visited cell is expected black, the one not visited white.
  Profile.OpenFloorColor = MakeColorRef(255, 255, 255);
  EXPECT_EQ(At(Render(), 110, 110), kBlack);
  EXPECT_EQ(At(Render(), 150, 110), kWhite);
}

TEST_F(MapPainterTest, PlayerDotFollowsThePositionState) {
  Store->PlayerX = 5;
  Store->PlayerY = 5;
  EXPECT_EQ(At(Render(), 110, 110), kLime);
  Store->PositionKnown = 0;
  EXPECT_EQ(At(Render(), 110, 110), kRed);
  // Only the shown level changes; the player stays on his own, so the dot goes and the grey of an
  // unknown cell is back.
  Store->ShownLevel = 1;
  EXPECT_EQ(At(Render(), 110, 110), kGrey);
}

TEST_F(MapPainterTest, RouteAndFlagsOnlyOnTheirLevel) {
  Route.Track = {{6, 5}, {5, 5}};
  Route.StartX = 5;
  Route.StartY = 5;
  Route.TrackLevel = 0;
  const QImage shown = Render();
  EXPECT_EQ(At(shown, 131, 111), kLime);  // route square of (6, 5)
  EXPECT_NE(At(shown, 104, 104), kGrey);  // the start flag at (L + 1, T + 1)
  Store->PlayerLevel = 2;                 // the player elsewhere: flags hidden
  const QImage away = Render();
  EXPECT_EQ(At(away, 131, 111), kLime);
  EXPECT_EQ(At(away, 104, 104), kGrey);
  // The track belongs to level 0, so its squares go with another level shown although Track still
  // holds them.
  Store->ShownLevel = 3;
  EXPECT_EQ(At(Render(), 131, 111), kGrey);
}

// The stair a route across levels takes is framed on its level only.
TEST_F(MapPainterTest, TheRoutesStairIsFramed) {
  Route.Track = {{6, 5}, {5, 5}};
  Route.TrackLevel = 0;
  EXPECT_EQ(At(Render(), 126, 110), kGrey);
  Route.Stairs = {{6, 5}};
  const QImage framed = Render();
  EXPECT_EQ(At(framed, 126, 110), kLime);
  EXPECT_EQ(At(framed, 133, 110), kLime);
  EXPECT_EQ(At(framed, 106, 110), kGrey);  // (5, 5) is no stair
  Store->ShownLevel = 1;
  EXPECT_EQ(At(Render(), 126, 110), kGrey);
}

TEST_F(MapPainterTest, PicturesOfTheCell) {
  Cell(5, 5).Known = 1;
  Cell(5, 5).Exit = 1;
  // The marker is on cell (7, 5), so its picture starts one pixel in from that cell's corner, at 7
  // * 20 + 1 = 141 and 5 * 20 + 1 = 101.
  Store->LabMarkers[0].Items = {{0, 7, 5, "note"}};
  const QImage image = Render();
  EXPECT_TRUE(AnyIn(image, QRect(104, 104, 12, 12), {255, 240, 150}));  // "EXIT" picture
  EXPECT_EQ(At(image, 141, 101), (TRgb{230, 0, 0}));                    // the marker's corner
  EXPECT_NE(At(image, 118, 118), (TRgb{255, 240, 150}));
}

// The grid pass leaves out sides its later cells paint over; the picture
// must be the one of painting every cell whole in the grid's order.
TEST_F(MapPainterTest, GridPassEqualsCellByCellPainting) {
  Store->MapKind = mkCastle;
  Store->ShownLevel = 2;
  unsigned seed = 7;
  const auto next = [&seed](int range) {
    // The fixed seed and unsigned arithmetic, which wraps around without error, give the same map
    // on every run. The upper bits are used because the lowest ones of such a generator repeat
    // after few steps.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
  };
  for (int x = 1; x <= 40; ++x) {
    for (int y = 1; y <= 40; ++y) {
      TMapCell& cell = Store->CellAt(mkCastle, 0, 2, x, y);
      // A braced list is evaluated from left to right, so the calls of next keep their order.
      // next(11) gives wall kinds 0 to 10, and next(9) == 0 sets a flag in about one cell of nine.
      cell = {TWallKind(next(11)),
              TWallKind(next(11)),
              TWallKind(next(11)),
              TWallKind(next(11)),
              std::uint8_t(next(9) == 0),
              0,
              0,
              std::uint8_t(next(7) == 0),
              0,
              std::uint8_t(next(2)),
              std::uint8_t(next(9) == 0)};
      Store->VisitAt(mkCastle, 0, 2, x, y) = std::uint8_t(next(3) == 0);
    }
  }
  // Either side of the smallest cell, below which every cell is painted by
  // itself, and of the largest.
  for (const int cellSize : {9, 10, 11, 17, 20, 39, 40, 41}) {
    const TMapScene scene{Store.get(), &Route, &Profile, (cellSize + 1) / 3, QFont()};
    const QImage grid = RenderGridImage(Painter, scene, cellSize);
    QImage cells(grid.size(), QImage::Format_RGB32);
    cells.fill(Qt::black);
    QPainter painter(&cells);
    // 42 is the castle's 40 cells and the two rulers.
    for (int row = 0; row < 42; ++row) {
      for (int column = 0; column < 42; ++column) {
        Painter.DrawCell(painter, scene, column, row,
                         QRect(column * cellSize, row * cellSize, cellSize, cellSize));
      }
    }
    painter.end();
    EXPECT_TRUE(grid == cells) << cellSize;
  }
}

TEST_F(MapPainterTest, SampleMapShowsItsDoors) {
  // The sample's cells are 22 pixels wide: cell (3, 3) starts at 3 * 22 = 66 and its middle is 11
  // further. Its right door starts where column 4 does, at 88, so 66 + 23 = 89 is the door's
  // second pixel.
  const QImage image = PaintSampleMap(Painter);
  // Cell (3, 3): top wall, right iron door, known.
  EXPECT_EQ(At(image, 66 + 11, 66), kYellow);
  EXPECT_EQ(At(image, 66 + 23, 66 + 11), (TRgb{240, 0, 255}));
  EXPECT_EQ(At(image, 66 + 11, 66 + 11), kBlack);
  EXPECT_EQ(At(image, 44 + 11, 44 + 11), kGrey);  // (2, 2) unknown
}

}  // namespace
}  // namespace kronvel

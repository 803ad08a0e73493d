#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <memory>
#include <string>

#include "MapPaintFixtures.h"
#include "map/MapDrawRules.h"
#include "view/TMapGrid.h"
#include "view/TMapPainter.h"

// The map painter's pixels against pictures kept in tests/data/paint. The
// pictures were painted by a plain cell-by-cell painter; any faster way of
// painting must give the very same pixels. Setting
// KRONVEL_UPDATE_PAINT_REFERENCES=1 writes the pictures anew instead (only
// for a change of the picture that is meant).

namespace kronvel {
namespace {

const QString kReferenceFolder = QStringLiteral(KRONVEL_SOURCE_DIR "/tests/data/paint/");

// What a widget is asked to paint.
class TPaintedRegion : public QObject {
 public:
  explicit TPaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
  QRegion Region;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      Region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

QColor BackOf(const TMapScene& scene) {
  const TColorRef back = scene.Profile->BackColor;
  return QColor(RedOf(back), GreenOf(back), BlueOf(back));
}

// Three pieces of the grid the way the map window paints them: the corner
// with both rulers, the far corner with the other rulers and a little past
// the grid, and a scrolled piece in the middle; each ends inside a cell.
QImage PaintPieces(const TMapPainter& painter, const TMapScene& scene, int cellSize) {
  const int s = cellSize;
  const int side = (TMapStore::MapSize(scene.Store->MapKind) + 2) * s;
  const QRect pieces[] = {QRect(0, 0, 9 * s + 3, 6 * s + 5),
                          QRect(side - 8 * s - 7, side - 6 * s - 3, 8 * s + 12, 6 * s + 8),
                          QRect(13 * s + 7, 11 * s + 3, 9 * s + 5, 7 * s + 9)};
  QImage all(9 * s + 5, 6 * s + 5 + 6 * s + 8 + 7 * s + 9, QImage::Format_RGB32);
  all.fill(Qt::magenta);
  QPainter canvas(&all);
  int top = 0;
  for (const QRect& piece : pieces) {
    QImage image(piece.size(), QImage::Format_RGB32);
    image.fill(BackOf(scene));
    QPainter window(&image);
    window.translate(-piece.topLeft());
    painter.DrawGrid(window, scene, cellSize, piece);
    window.end();
    canvas.drawImage(0, top, image);
    top += piece.height();
  }
  canvas.end();
  return all;
}

// The same picture as the one kept under `name`, pixel for pixel.
void ExpectReference(const QImage& image, const QString& name) {
  const QString path = kReferenceFolder + name + ".png";
  if (qEnvironmentVariableIntValue("KRONVEL_UPDATE_PAINT_REFERENCES") == 1) {
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return;
  }
  const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(reference.isNull()) << path.toStdString();
  ASSERT_EQ(reference.size(), image.size()) << name.toStdString();
  int differing = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != reference.pixel(x, y) && differing++ == 0)
        first = QPoint(x, y);
    }
  }
  EXPECT_EQ(differing, 0) << name.toStdString() << ": first at " << first.x() << ", " << first.y();
}

struct TPiecesCase {
  const char* Name;
  TMapKind Kind;
  int Level;
  int CellSize;
};

class MapPainterPixelsTest : public ::testing::TestWithParam<TPiecesCase> {
 protected:
  TLabImageList Images;
  TMapPainter Painter{Images};
};

TEST_P(MapPainterPixelsTest, PiecesOfTheGridAsKept) {
  const TPiecesCase& c = GetParam();
  const TBusyScene busy(c.Kind, c.Level);
  ExpectReference(PaintPieces(Painter, busy.Scene(c.CellSize), c.CellSize),
                  QStringLiteral("%1-%2").arg(QString::fromLatin1(c.Name)).arg(c.CellSize));
}

// The cell sizes' bounds and the default between them, on every kind of map.
INSTANTIATE_TEST_SUITE_P(Maps, MapPainterPixelsTest,
                         ::testing::Values(TPiecesCase{"labyrinth", mkLabyrinth, 0, 10},
                                           TPiecesCase{"labyrinth", mkLabyrinth, 0, 20},
                                           TPiecesCase{"labyrinth", mkLabyrinth, 0, 40},
                                           TPiecesCase{"castle", mkCastle, 2, 10},
                                           TPiecesCase{"castle", mkCastle, 2, 20},
                                           TPiecesCase{"castle", mkCastle, 2, 40},
                                           TPiecesCase{"forest", mkForest, 0, 10},
                                           TPiecesCase{"forest", mkForest, 0, 20},
                                           TPiecesCase{"forest", mkForest, 0, 40}),
                         [](const auto& param) {
                           return std::string(param.param.Name) +
                                  std::to_string(param.param.CellSize);
                         });

TEST_F(MapPainterPixelsTest, SampleMapAsKept) {
  const QImage image = PaintSampleMap(Painter);
  ExpectReference(image, QStringLiteral("sample"));
}

// The map window, scrolled, shows the pixels of the picture of the whole
// grid, away from the rulers it keeps over its edges.
TEST_F(MapPainterPixelsTest, TheScrolledMapWindowShowsTheGridPicture) {
  constexpr int kCell = 20;
  const TBusyScene busy(mkCastle, 2);
  TMapGrid grid(Painter, busy.Scene(kCell));
  grid.setAttribute(Qt::WA_DontShowOnScreen);
  grid.show();
  grid.SetSide(TMapStore::MapSize(mkCastle) + 2);
  grid.SetCellSize(kCell);
  grid.resize(337, 251);
  // Scrolled by a number of pixels that is no whole number of cells.
  grid.horizontalScrollBar()->setValue(13 * kCell + 7);
  grid.verticalScrollBar()->setValue(11 * kCell + 3);
  const QPoint offset(grid.horizontalScrollBar()->value(), grid.verticalScrollBar()->value());
  ASSERT_EQ(offset, QPoint(13 * kCell + 7, 11 * kCell + 3));
  const QImage shown = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage whole = RenderGridImage(Painter, busy.Scene(kCell), kCell);
  const QRect inner(2 * kCell, 2 * kCell, shown.width() - 2 * kCell, shown.height() - 2 * kCell);
  ASSERT_GT(inner.width(), 5 * kCell);
  ASSERT_GT(inner.height(), 5 * kCell);
  EXPECT_TRUE(shown.copy(inner) == whole.copy(inner.translated(offset)));
}

// The repaint of a written cell covers every pixel its corner pictures
// reach, at the smallest cell too and on the last column and row, where no
// later cell paints over them.
TEST_F(MapPainterPixelsTest, AWrittenCellRepaintsWhatItsPicturesCover) {
  const TBusyScene busy(mkCastle, 2);
  const int size = TMapStore::MapSize(mkCastle);
  for (const int cellSize : {10, 11}) {
    TMapGrid grid(Painter, busy.Scene(cellSize));
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.SetSide(size + 2);
    grid.SetCellSize(cellSize);
    grid.resize((size + 5) * cellSize, (size + 5) * cellSize);
    grid.show();
    QApplication::processEvents();
    TPaintedRegion painted(*grid.viewport());
    grid.UpdateCells({{mkCastle, 0, 2, size, size}});
    QApplication::processEvents();
    const QRect corner(size * cellSize + 1, size * cellSize + 1, TLabImageList::kSide,
                       TLabImageList::kSide);
    EXPECT_TRUE((QRegion(corner) - painted.Region).isEmpty()) << cellSize;
  }
}

}  // namespace
}  // namespace kronvel

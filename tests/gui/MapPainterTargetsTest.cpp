/*
 * Paints the whole labyrinth twice, once with a single DrawGrid call and once with a DrawCell call
 * for each cell, and requires the two images to be equal. A TTarget makes the surface, opens a
 * painter on it and hands painter, scene and cell size to the TPaint it was given, so ByGrid and
 * ByCells differ only in how they paint. OntoPicture and OntoImage are the two surfaces the tests
 * wrap into a TTarget.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <functional>

#include "MapPaintFixtures.h"
#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

// The grid pass gives the pixels of painting cell after cell on other
// targets than a picture of the grid's own pixels: a recorded picture played
// back later, and pictures of more pixels than the painter's.

namespace kronvel {
namespace {

class MapPainterTargetsTest : public ::testing::Test {
 protected:
  TMapScene Scene(int cellSize) const { return Busy.Scene(cellSize); }
  // The whole grid painted by `paint` onto a picture through `onto`.
  using TPaint = std::function<void(QPainter&, const TMapScene&, int)>;
  using TTarget = std::function<QImage(int, const TPaint&)>;
  QImage ByCells(const TTarget& onto, int cellSize) const {
    return onto(cellSize, [this](QPainter& painter, const TMapScene& scene, int s) {
      const int side = TMapStore::MapSize(scene.Store->MapKind) + 2;
      // Rows outside, columns inside: where neighbouring cells paint over each other the later one
      // wins, so this order is part of the expected picture.
      for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
          Painter.DrawCell(painter, scene, column, row, QRect(column * s, row * s, s, s));
      }
    });
  }
  QImage ByGrid(const TTarget& onto, int cellSize) const {
    return onto(cellSize, [this](QPainter& painter, const TMapScene& scene, int s) {
      const int side = (TMapStore::MapSize(scene.Store->MapKind) + 2) * s;
      Painter.DrawGrid(painter, scene, s, QRect(0, 0, side, side));
    });
  }
  QImage OntoImage(int cellSize, const TPaint& paint, qreal ratio) const {
    const int side = (TMapStore::MapSize(mkLabyrinth) + 2) * cellSize;
    QImage image(QSize(side, side) * ratio, QImage::Format_RGB32);
    // Painting coordinates stay those of a plain image while the pixels grow: 32 * 20 = 640 units
    // a side become 800 pixels at ratio 1.25.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter, Scene(cellSize), cellSize);
    return image;
  }
  QImage OntoPicture(int cellSize, const TPaint& paint) const {
    QPicture picture;
    {
      // Recording ends with this block; the picture is played only after its painter is finished.
      QPainter recorder(&picture);
      paint(recorder, Scene(cellSize), cellSize);
    }
    const int side = (TMapStore::MapSize(mkLabyrinth) + 2) * cellSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter player(&image);
    picture.play(&player);
    return image;
  }

  const TBusyScene Busy{mkLabyrinth, 0};
  TLabImageList Images;
  TMapPainter Painter{Images};
};

TEST_F(MapPainterTargetsTest, RecordedPicture) {
  const TTarget onto = [this](int s, const TPaint& paint) { return OntoPicture(s, paint); };
  for (const int cellSize : {20, 10})
    EXPECT_TRUE(ByGrid(onto, cellSize) == ByCells(onto, cellSize)) << cellSize;
}

TEST_F(MapPainterTargetsTest, PixelRatios) {
  for (const qreal ratio : {2.0, 1.5, 1.25}) {
    const TTarget onto = [this, ratio](int s, const TPaint& paint) {
      return OntoImage(s, paint, ratio);
    };
    EXPECT_TRUE(ByGrid(onto, 20) == ByCells(onto, 20)) << ratio;
  }
}

}  // namespace
}  // namespace kronvel

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <functional>

#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

// The grid pass gives the pixels of painting cell after cell on other
// targets than a picture of the grid's own pixels: a recorded picture played
// back later, and pictures of more pixels than the painter's.

namespace kronvel {
namespace {

class MapPainterTargetsTest : public ::testing::Test {
 protected:
  MapPainterTargetsTest() {
    Store->MapKind = mkLabyrinth;
    unsigned seed = 5;
    const auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    };
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        TMapCell& cell = Store->CellAt(0, x, y);
        cell.Top = TWallKind(next(kWallKindCount));
        cell.Right = TWallKind(next(kWallKindCount));
        cell.Bottom = TWallKind(next(kWallKindCount));
        cell.Left = TWallKind(next(kWallKindCount));
        cell.Known = std::uint8_t(next(4) != 0);
        cell.Trap = std::uint8_t(next(8) == 0);
        Store->VisitAt(0, x, y) = std::uint8_t(next(3) == 0);
      }
    }
    Store->MarkersOf().Items = {{0, 3, 3, "a"}, {0, std::uint8_t(size), std::uint8_t(size), "b"}};
  }

  TMapScene Scene(int cellSize) const {
    return TMapScene{Store.get(), &Route, &Profile, DoorInset(cellSize), QFont()};
  }
  // The whole grid painted by `paint` onto a picture through `onto`.
  using TPaint = std::function<void(QPainter&, const TMapScene&, int)>;
  using TTarget = std::function<QImage(int, const TPaint&)>;
  QImage ByCells(const TTarget& onto, int cellSize) const {
    return onto(cellSize, [this](QPainter& painter, const TMapScene& scene, int s) {
      const int side = TMapStore::MapSize(scene.Store->MapKind) + 2;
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
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter, Scene(cellSize), cellSize);
    return image;
  }
  QImage OntoPicture(int cellSize, const TPaint& paint) const {
    QPicture picture;
    {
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

  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRoutePicture Route;
  TColorProfile Profile = DefaultProfile;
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

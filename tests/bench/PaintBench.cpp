#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

namespace kronvel {
namespace {

// A forest with every cell known, sides of many kinds, pictures and texts.
std::unique_ptr<TMapStore> BusyForest() {
  auto store = TMapStore::Create();
  store->MapKind = mkForest;
  for (int x = 1; x <= 100; ++x) {
    for (int y = 1; y <= 100; ++y) {
      TMapCell& cell = store->CellAt(mkForest, 0, 0, x, y);
      cell.Known = 1;
      cell.Top = static_cast<TWallKind>((x + y) % 11);
      cell.Left = static_cast<TWallKind>((x * 3 + y) % 11);
      cell.Trap = (x * y) % 17 == 0 ? 1 : 0;
      store->VisitAt(mkForest, 0, 0, x, y) = (x + y) % 2 == 0 ? 1 : 0;
      if ((x + 2 * y) % 13 == 0)
        store->LutAt(mkForest, 0, 0, x, y).Loot.Text = "(1) Гриб";
    }
  }
  for (int i = 1; i <= 100; i += 3)
    store->ForestMarkers[0].Items.push_back({0, 50, std::uint8_t(i), "m"});
  store->PlayerX = 40;
  store->PlayerY = 30;
  return store;
}

// The painting's fixed parts: a display connection for the fonts, the
// forest, a route along row 30 and a screen-sized picture.
class TForestScreen {
 public:
  TForestScreen() : Application(Argc, Argv) {
    for (int x = 20; x < 80; ++x)
      Route.Track.push_back({x, 30});
    Font.setPixelSize(11);
  }
  TMapScene Scene(int cellSize) const {
    return TMapScene{Store.get(), &Route, &DefaultProfile, DoorInset(cellSize), Font};
  }
  // The grid pixels a full screen shows, scrolled into the grid's middle
  // as far as the grid reaches.
  static QRect Area(int cellSize) {
    const int side = 102 * cellSize;
    return QRect(std::max(0, (side - 1920) / 2), std::max(0, (side - 1080) / 2), 1920, 1080);
  }

  static inline int Argc = 1;
  static inline char Name[] = "bench";
  static inline char* Argv[] = {Name, nullptr};
  QGuiApplication Application;
  std::unique_ptr<TMapStore> Store = BusyForest();
  TRoutePicture Route;
  const TLabImageList Images;
  QFont Font;
  QImage Screen{1920, 1080, QImage::Format_RGB32};
};

TForestScreen& ForestScreen() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static TForestScreen screen;
  return screen;
}

// One full screen of the forest grid, 1920 x 1080 pixels, the way the map
// window paints it, at the cell size given.
void BM_PaintForestScreen(benchmark::State& state) {
  TForestScreen& forest = ForestScreen();
  const int cellSize = static_cast<int>(state.range(0));
  const TMapPainter painter(forest.Images);
  const TMapScene scene = forest.Scene(cellSize);
  const QRect area = TForestScreen::Area(cellSize);
  for (auto _ : state) {
    QPainter canvas(&forest.Screen);
    canvas.translate(-area.topLeft());
    painter.DrawGrid(canvas, scene, cellSize, area);
    canvas.end();
    benchmark::DoNotOptimize(forest.Screen.constBits());
  }
}
BENCHMARK(BM_PaintForestScreen)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// The least any painter of these cells does, for scale: each cell in view
// once, its outline and its fill as two rectangles, nothing else.
void BM_PaintForestScreenMinimal(benchmark::State& state) {
  TForestScreen& forest = ForestScreen();
  const int cellSize = static_cast<int>(state.range(0));
  const QRect area = TForestScreen::Area(cellSize);
  const QColor line(Qt::black);
  const QColor fills[2] = {QColor(Qt::white), QColor(Qt::gray)};
  for (auto _ : state) {
    QPainter canvas(&forest.Screen);
    canvas.translate(-area.topLeft());
    for (int row = area.top() / cellSize; row <= area.bottom() / cellSize; ++row) {
      for (int column = area.left() / cellSize; column <= area.right() / cellSize; ++column) {
        const int x = column * cellSize;
        const int y = row * cellSize;
        canvas.fillRect(x, y, cellSize + 1, cellSize + 1, line);
        canvas.fillRect(x + 1, y + 1, cellSize - 1, cellSize - 1, fills[(column + row) & 1]);
      }
    }
    canvas.end();
    benchmark::DoNotOptimize(forest.Screen.constBits());
  }
}
BENCHMARK(BM_PaintForestScreenMinimal)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kronvel

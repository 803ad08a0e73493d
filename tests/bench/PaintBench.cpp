#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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

// One full screen of the forest grid at cell size 20: 1920 x 1080 pixels,
// the way the map window paints it.
void BM_PaintForestScreen(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  auto store = BusyForest();
  TRoutePicture route;
  for (int x = 20; x < 80; ++x)
    route.Track.push_back({x, 30});
  route.TrackLevel = 0;
  const TLabImageList images;
  const TMapPainter painter(images);
  QFont font;
  font.setPixelSize(11);
  const TMapScene scene{store.get(), &route, &DefaultProfile, DoorInset(20), font};
  QImage screen(1920, 1080, QImage::Format_RGB32);
  const QRect area(400, 300, 1920, 1080);  // scrolled into the middle
  for (auto _ : state) {
    QPainter canvas(&screen);
    canvas.translate(-area.topLeft());
    painter.DrawGrid(canvas, scene, 20, area);
    canvas.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
}
BENCHMARK(BM_PaintForestScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kronvel

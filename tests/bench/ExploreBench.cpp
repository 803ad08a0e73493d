// The search for the nearest cell with an unknown side on the forest
// searches that cost the most: the whole forest flooded with nothing left to
// explore, and the only unknown side in the far corner of a serpent.

#include <benchmark/benchmark.h>

#include "../route/RouteTestMaps.h"
#include "route/TRouteFinder.h"

namespace {

using namespace kronvel;

constexpr int kDown = 3;

std::unique_ptr<TMapStore> OpenForest() {
  auto store = TMapStore::Create();
  store->MapKind = mkForest;
  testing::FillSides(*store, 0, wkPassage);
  return store;
}

// Scenario 0: nothing unknown; 1: a serpent through every row with one
// unknown side at its far end.
std::unique_ptr<TMapStore> Scenario(int index) {
  auto store = OpenForest();
  if (index == 0)
    return store;
  for (int y = 1; y < 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      if (x != (y % 2 == 1 ? 100 : 1))
        testing::SetSide(*store, 0, x, y, kDown, wkWall);
    }
  }
  testing::SetSide(*store, 0, 1, 100, kDown, wkUnknown, false);
  return store;
}

void BM_NearestUnknown(benchmark::State& state) {
  const auto store = Scenario(static_cast<int>(state.range(0)));
  TRouteFinder finder;
  TTrackArray route;
  for (auto _ : state) {
    const TFindResult result = finder.FindNearestUnknown(*store, {1, 1}, true, false, route);
    benchmark::DoNotOptimize(result.Found);
  }
  state.counters["points"] = static_cast<double>(route.Count);
  state.SetLabel(state.range(0) == 0 ? "forest with nothing unknown" : "serpent to the far end");
}
BENCHMARK(BM_NearestUnknown)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Explaining a failed route search on a forest: the search with the options
// as set and once more per relaxed option. The costliest case floods the
// whole forest every time: the finish is walled in and both options strict.

#include <benchmark/benchmark.h>

#include "../route/RouteTestMaps.h"
#include "route/NoRouteReason.h"

namespace {

using namespace kronvel;

// An open forest, doors on every fourth column's right side and a trap in
// every seventh cell, whose last cell is walled in.
std::unique_ptr<TMapStore> WalledForest() {
  auto store = TMapStore::Create();
  store->MapKind = mkForest;
  testing::FillSides(*store, 0, wkPassage);
  for (int x = 4; x < kForestSide; x += 4) {
    for (int y = 1; y <= kForestSide; ++y)
      testing::SetSide(*store, 0, x, y, 2, wkBlueDoor);
  }
  for (int x = 1; x <= kForestSide; ++x) {
    for (int y = 1; y <= kForestSide; ++y)
      store->CellAt(mkForest, 0, 0, x, y).Trap = (x * kForestSide + y) % 7 == 0 ? 1 : 0;
  }
  for (int direction = 0; direction < 4; ++direction)
    testing::SetSide(*store, 0, kForestSide, kForestSide, direction, wkWall);
  return store;
}

// range(0): 1 when traps are avoided, range(1): 1 when doors are ignored.
void BM_ExplainNoRoute(benchmark::State& state) {
  const auto store = WalledForest();
  TRouteFinder scratch;
  const bool avoidTraps = state.range(0) != 0;
  const bool ignoreDoors = state.range(1) != 0;
  const TRouteQuestion question{{1, 1}, {kForestSide, kForestSide}, 0, avoidTraps, ignoreDoors};
  TNoRouteReason reason = nrFound;
  for (auto _ : state) {
    reason = ExplainNoRoute(scratch, *store, question);
    benchmark::DoNotOptimize(reason);
  }
  // The searches one explanation runs: the asked one and one per relaxation.
  const int searches =
      1 + (avoidTraps ? 1 : 0) + (ignoreDoors ? 0 : 1) + (avoidTraps && !ignoreDoors ? 1 : 0);
  state.counters["searches"] = searches;
  state.counters["seconds_per_search"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * searches,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(reason == nrUnexplored ? "no known way" : "unexpected reason");
}
BENCHMARK(BM_ExplainNoRoute)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

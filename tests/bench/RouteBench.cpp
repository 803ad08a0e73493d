// The route search over a queue beside the generation-by-generation wave it
// replaces, on the forest searches that cost the most: a whole forest flooded
// without reaching the finish, and the longest route a forest can hold.

#include <benchmark/benchmark.h>

#include "../route/LiteralFindTrack.h"
#include "../route/RouteTestMaps.h"
#include "route/TRouteFinder.h"

namespace {

using namespace kronvel;

constexpr int kDown = 3;

struct TBenchMap {
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TGridCell Start;
  TGridCell Finish;
};

// An open level whose finish is walled in: the wave floods every other cell.
TBenchMap NoRoute(TMapKind kind) {
  TBenchMap bench;
  bench.Store->MapKind = kind;
  testing::FillSides(*bench.Store, 0, wkPassage);
  const int size = TMapStore::MapSize(kind);
  bench.Start = {1, 1};
  bench.Finish = {size, size};
  for (int direction = 0; direction < 4; ++direction) {
    testing::SetSide(*bench.Store, 0, size, size, direction, wkWall);
  }
  return bench;
}

// A serpent through every row of the forest, from one end to the other.
TBenchMap Serpent() {
  TBenchMap bench;
  bench.Store->MapKind = mkForest;
  testing::FillSides(*bench.Store, 0, wkPassage);
  for (int y = 1; y < 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      if (x != (y % 2 == 1 ? 100 : 1))
        testing::SetSide(*bench.Store, 0, x, y, kDown, wkWall);
    }
  }
  bench.Start = {1, 1};
  bench.Finish = {1, 100};
  return bench;
}

TBenchMap Scenario(int index) {
  switch (index) {
    case 0:
      return NoRoute(mkForest);
    case 1:
      return Serpent();
    case 2:
      return NoRoute(mkCastle);
    default:
      return NoRoute(mkLabyrinth);
  }
}

void SetLabel(benchmark::State& state) {
  static const char* const kLabels[] = {"forest without a route", "longest forest route",
                                        "castle without a route", "labyrinth without a route"};
  state.SetLabel(kLabels[state.range(0)]);
}

void BM_QueueSearch(benchmark::State& state) {
  const TBenchMap bench = Scenario(static_cast<int>(state.range(0)));
  TRouteFinder finder;
  TTrackArray route;
  for (auto _ : state) {
    const TFindResult result =
        finder.FindTrack(*bench.Store, bench.Start, bench.Finish, true, false, route, false);
    benchmark::DoNotOptimize(result.Found);
  }
  state.counters["points"] = static_cast<double>(route.Count);
  SetLabel(state);
}
BENCHMARK(BM_QueueSearch)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_LiteralSearch(benchmark::State& state) {
  const TBenchMap bench = Scenario(static_cast<int>(state.range(0)));
  testing::TLiteralFindTrack literal;
  TTrackArray route;
  for (auto _ : state) {
    const bool found = literal.FindTrack(*bench.Store, 0, bench.Start.X, bench.Start.Y,
                                         bench.Finish.X, bench.Finish.Y, true, false, route);
    benchmark::DoNotOptimize(found);
  }
  state.counters["points"] = static_cast<double>(route.Count);
  SetLabel(state);
}
BENCHMARK(BM_LiteralSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

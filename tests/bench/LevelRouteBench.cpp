// The route search across levels on whole maps: every level open, joined by
// stairs in each corner, and the finish on the last level walled in, so the
// wave floods every cell of every level. Beside it the one-level search on
// one such level, and a plain breadth-first search over (level, x, y) that
// reads the cells through the store as it goes.

#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <vector>

#include "../route/RouteTestMaps.h"
#include "route/TLevelRouteFinder.h"
#include "route/TRouteFinder.h"

namespace {

using namespace kronvel;

struct TBenchMap {
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TLevelCell Start;
  TLevelCell Finish;
};

TBenchMap Flooded(TMapKind kind) {
  TBenchMap bench;
  TMapStore& store = *bench.Store;
  store.MapKind = kind;
  const int size = TMapStore::MapSize(kind);
  const int levels = TMapStore::LevelCount(kind);
  for (int level = 0; level < levels; ++level) {
    testing::FillSides(store, level, wkPassage);
    for (const auto& [x, y] : {std::pair{1, 1}, {size, 1}, {1, size}, {size, size}}) {
      if (level + 1 < levels) {
        store.CellAt(kind, 0, level, x, y).WayDown = 1;
        store.CellAt(kind, 0, level + 1, x, y).WayUp = 1;
      }
    }
  }
  const int middle = size / 2;
  for (int direction = 0; direction < 4; ++direction)
    testing::SetSide(store, levels - 1, middle, middle, direction, wkWall);
  bench.Start = {0, 2, 2};
  bench.Finish = {levels - 1, middle, middle};
  return bench;
}

TMapKind KindOf(const benchmark::State& state) {
  return static_cast<TMapKind>(state.range(0));
}

void SetLabel(benchmark::State& state) {
  static const char* const kLabels[] = {"labyrinth 10 x 30 x 30", "castle 10 x 40 x 40",
                                        "forest 1 x 100 x 100"};
  state.SetLabel(kLabels[state.range(0)]);
}

void BM_LevelSearch(benchmark::State& state) {
  const TBenchMap bench = Flooded(KindOf(state));
  TLevelRouteFinder finder;
  TLevelRoute route;
  for (auto _ : state) {
    const bool found = finder.FindRoute(*bench.Store, bench.Start, bench.Finish, {}, route);
    benchmark::DoNotOptimize(found);
  }
  SetLabel(state);
}
BENCHMARK(BM_LevelSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The same maps with the finish open: the route crosses every level.
void BM_LevelSearchFound(benchmark::State& state) {
  TBenchMap bench = Flooded(KindOf(state));
  const TLevelCell finish = bench.Finish;
  testing::SetSide(*bench.Store, finish.Level, finish.X, finish.Y, 0, wkPassage);
  TLevelRouteFinder finder;
  TLevelRoute route;
  for (auto _ : state) {
    const bool found = finder.FindRoute(*bench.Store, bench.Start, finish, {}, route);
    benchmark::DoNotOptimize(found);
  }
  state.counters["points"] = static_cast<double>(route.Points.size());
  SetLabel(state);
}
BENCHMARK(BM_LevelSearchFound)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_OneLevelSearch(benchmark::State& state) {
  const TBenchMap bench = Flooded(KindOf(state));
  TRouteFinder finder;
  finder.TrackLevel = bench.Finish.Level;
  TTrackArray route;
  const TGridCell start{bench.Start.X, bench.Start.Y};
  const TGridCell finish{bench.Finish.X, bench.Finish.Y};
  for (auto _ : state) {
    const TFindResult result =
        finder.FindTrack(*bench.Store, start, finish, true, false, route, false);
    benchmark::DoNotOptimize(result.Found);
  }
  state.SetLabel("one level");
}
BENCHMARK(BM_OneLevelSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A plain breadth-first search over (level, x, y): a deque of cells, a
// distance vector, and the side and stair tests on the store's cells.
bool PlainSearch(const TMapStore& store, TLevelCell start, TLevelCell finish) {
  const TMapKind kind = store.MapKind;
  const int size = TMapStore::MapSize(kind);
  const int levels = TMapStore::LevelCount(kind);
  const auto index = [&](int level, int x, int y) {
    return static_cast<std::size_t>((level * size + (x - 1)) * size + (y - 1));
  };
  std::vector<int> distance(static_cast<std::size_t>(levels * size * size), -1);
  std::deque<TLevelCell> queue = {start};
  distance[index(start.Level, start.X, start.Y)] = 0;
  while (!queue.empty()) {
    const TLevelCell at = queue.front();
    queue.pop_front();
    if (at == finish)
      return true;
    const TMapCell& cell = store.CellAt(kind, 0, at.Level, at.X, at.Y);
    if (cell.Trap != 0)
      continue;
    const std::array<std::pair<bool, TLevelCell>, 6> steps = {{
        {cell.Top != wkWall && cell.Top != wkUnknown, {at.Level, at.X, at.Y - 1}},
        {cell.Left != wkWall && cell.Left != wkUnknown, {at.Level, at.X - 1, at.Y}},
        {cell.Right != wkWall && cell.Right != wkUnknown, {at.Level, at.X + 1, at.Y}},
        {cell.Bottom != wkWall && cell.Bottom != wkUnknown, {at.Level, at.X, at.Y + 1}},
        {cell.WayUp != 0, {at.Level - 1, at.X, at.Y}},
        {cell.WayDown != 0, {at.Level + 1, at.X, at.Y}},
    }};
    for (const auto& [passes, next] : steps) {
      if (!passes || next.Level < 0 || next.Level >= levels || next.X < 1 || next.Y < 1 ||
          next.X > size || next.Y > size)
        continue;
      int& reached = distance[index(next.Level, next.X, next.Y)];
      if (reached >= 0)
        continue;
      reached = distance[index(at.Level, at.X, at.Y)] + 1;
      queue.push_back(next);
    }
  }
  return false;
}

void BM_PlainSearch(benchmark::State& state) {
  const TBenchMap bench = Flooded(KindOf(state));
  for (auto _ : state) {
    const bool found = PlainSearch(*bench.Store, bench.Start, bench.Finish);
    benchmark::DoNotOptimize(found);
  }
  SetLabel(state);
}
BENCHMARK(BM_PlainSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of reading one game page, and of the position display after a write.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "pages/PageUpdate.h"
#include "pages/PositionDisplay.h"

namespace kronvel {
namespace {

// The recorded page beside this source: tests/data/pages.
std::string SnapshotText() {
  std::string path = __FILE__;
  path = path.substr(0, path.find_last_of('/')) + "/../data/pages/lab_level3_stairs.json";
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

const TGridRange kGrid{0, 0, 20, 20, 32, 32};

void PageUpdateOfALabyrinthPage(benchmark::State& state) {
  auto snapshot = ParsePageSnapshot(SnapshotText());
  if (!snapshot) {
    state.SkipWithError(snapshot.Message().c_str());
    return;
  }
  auto store = TMapStore::Create();
  TPageState pageState;
  pageState.MobList.Items = {"Скелет", "Гоблин", "Орк-воин", "Тролль"};
  const TPageUpdateInput input = PageUpdateInputOf(*snapshot, false, kGrid);
  for (auto _ : state) {
    TPageUpdateResult result = PageUpdate(*store, pageState, input);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(PageUpdateOfALabyrinthPage)->Unit(benchmark::kMicrosecond);

// What the browser layer does per page: the snapshot's JSON read, then the update.
void ParseAndPageUpdate(benchmark::State& state) {
  const std::string text = SnapshotText();
  auto store = TMapStore::Create();
  TPageState pageState;
  for (auto _ : state) {
    auto snapshot = ParsePageSnapshot(text);
    TPageUpdateResult result =
        PageUpdate(*store, pageState, PageUpdateInputOf(*snapshot, false, kGrid));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(ParseAndPageUpdate)->Unit(benchmark::kMicrosecond);

// A castle explored on all ten levels, with an exit, a descent and a trap
// in every fiftieth cell; and the worst case, all three in every cell.
void PositionDisplayOfAFullCastle(benchmark::State& state) {
  auto store = TMapStore::Create();
  store->MapKind = mkCastle;
  const int every = static_cast<int>(state.range(0));
  int counter = 0;
  for (int level = 0; level < kLevelCount; ++level) {
    for (int x = 1; x <= 40; ++x) {
      for (int y = 1; y <= 40; ++y) {
        TMapCell& cell = store->CellAt(level, x, y);
        cell.Known = 1;
        const std::uint8_t marked = ++counter % every == 0;
        cell.Exit = cell.WayDown = cell.Trap = marked;
      }
    }
  }
  for (auto _ : state) {
    TPositionTexts texts = PositionDisplay(*store);
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(PositionDisplayOfAFullCastle)->Arg(50)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kronvel

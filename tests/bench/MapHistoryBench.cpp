// The map changes and their history over a busy day: what one Apply costs,
// and how much the undo history keeps (it must stay under 64 MB).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/CellUpdate.h"
#include "map/MapChanges.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"
#include "map/TMapHistory.h"

namespace kronvel {
namespace {

// A small linear congruential generator: the same seed gives the same sequence of numbers, so that
// runs can be compared.
class TDice {
 public:
  explicit TDice(std::uint32_t seed) : State(seed) {}
  // Gives 0 to range - 1; `range` must be above zero. The shift drops the low 8 bits, which repeat
  // after short periods in such a generator.
  int Below(int range) {
    State = State * 1664525u + 1013904223u;
    return static_cast<int>((State >> 8) % static_cast<std::uint32_t>(range));
  }

 private:
  std::uint32_t State;
};

// Passage stands twice in the list, so a side is a passage in two of five draws on average.
TMapCell SeenCell(TDice& dice) {
  const TWallKind sides[] = {wkPassage, wkPassage, wkWall, wkRedDoor, wkGreenDoor};
  TMapCell cell{sides[dice.Below(5)],
                sides[dice.Below(5)],
                sides[dice.Below(5)],
                sides[dice.Below(5)],
                0,
                0,
                0,
                0,
                0,
                1,
                0};
  cell.WayDown = dice.Below(40) == 0 ? 1 : 0;
  cell.Exit = dice.Below(200) == 0 ? 1 : 0;
  return cell;
}

// A store explored by another player: a third of every map walked.
std::unique_ptr<TMapStore> ExploredStore(std::uint32_t seed) {
  auto store = TMapStore::Create();
  TDice dice(seed);
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    store->MapKind = kind;
    const int size = TMapStore::MapSize(kind);
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      // CellUpdate takes no map, so the kind and the selected map have to be set before the cells
      // are written.
      store->SetSelectedIndex(kind, map);
      // The places are drawn with repetition, so fewer cells than this are touched: a third as
      // many draws as cells reaches about 28 % of them.
      const int cells = TMapStore::LevelCount(kind) * size * size / 3;
      for (int i = 0; i < cells; ++i) {
        CellUpdate(*store, dice.Below(TMapStore::LevelCount(kind)), 1 + dice.Below(size),
                   1 + dice.Below(size), SeenCell(dice));
      }
    }
  }
  store->MapKind = mkLabyrinth;
  return store;
}

// Files of other players: map files to load, merge files to merge.
struct TDayFiles {
  std::vector<TKindLoaded> Loads;
  std::vector<TKindMerged> Merges;
};

// Built once, on the first call, seed by seed with the three kinds in turn. Callers therefore
// index by seed * 3 + kind, with seeds counted from 0: entry 7 is the castle of the third seed.
// The bytes sit behind shared pointers, so handing out a change does not copy them.
const TDayFiles& DayFiles() {
  static const TDayFiles files = [] {
    TDayFiles made;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      auto other = ExploredStore(seed);
      for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
        made.Loads.push_back(
            {kind,
             std::make_shared<const std::vector<std::uint8_t>>(BuildMapFileImage(*other, kind)),
             "other.qrx"});
        made.Merges.push_back(
            {kind, std::make_shared<const std::vector<std::uint8_t>>(PackCellBlock(*other, kind)),
             "sync.qrx"});
      }
    }
    return made;
  }();
  return files;
}

// One change of the day: mostly the player walking, now and then a hand
// edit, and twenty times a file of another player.
struct TWalker {
  int X = 15;
  int Y = 15;
};

TMapChange ChangeOfTheDay(int step, const TMapStore& store, TWalker& walker, TDice& dice) {
  constexpr int kSteps = 10520;
  const int size = TMapStore::MapSize(store.MapKind);
  // True for 20 steps, 526 apart: 263, 789 and so on to 10257. The quotient step / 526 then runs
  // from 0 to 19, so loads and merges alternate, ten of each.
  if (step % (kSteps / 20) == kSteps / 40) {
    const TDayFiles& files = DayFiles();
    const int pick = dice.Below(3) * 3 + store.MapKind;
    if ((step / (kSteps / 20)) % 2 == 0)
      return files.Loads[static_cast<std::size_t>(pick)];
    return files.Merges[static_cast<std::size_t>(pick)];
  }
  // Drawn on walking steps too, where they go unused; drawing them only for edits would change the
  // later numbers of the day.
  const int x = 1 + dice.Below(size);
  const int y = 1 + dice.Below(size);
  // Of the 501 multiples of 21 below 10520, step 5523 has already gone to a file above, which
  // leaves 500 edits.
  if (step % 21 == 0) {
    switch (dice.Below(5)) {
      case 0:
        return TMarkerSet{store.ShownLevel, x, y, "Сундук у двери"};
      case 1:
        return TTrapMarked{x, y};
      case 2:
        return TDescentSet{x, y};
      case 3:
        return TRouteEndSet{reStart, x, y};
      default:
        return TMarkerDeleted{store.ShownLevel, x, y};
    }
  }
  // The player walks one cell at a time.
  walker.X = std::clamp(walker.X + dice.Below(3) - 1, 1, size);
  // Each coordinate moves by -1, 0 or 1, so the walker may also step diagonally or stay. The clamp
  // keeps him on the grid when the kind changes to one of another size.
  walker.Y = std::clamp(walker.Y + dice.Below(3) - 1, 1, size);
  return TPageCellWritten{store.ShownLevel, walker.X, walker.Y, SeenCell(dice)};
}

// 10 000 page writes, 500 edits, 20 loads and merges, in turns over the
// three kinds.
void ScriptedDay(benchmark::State& state) {
  DayFiles();
  double applySeconds = 0;
  std::size_t applies = 0;
  std::size_t heldBytes = 0;
  std::size_t steps = 0;
  for (auto _ : state) {
    auto store = ExploredStore(9);
    TWalker walker;
    TRouteEnds route;
    TMapHistory history;
    TDice dice(42);
    for (int step = 0; step < 10520; ++step) {
      // At steps 0, 3500, 7000 and 10500 the kind goes to 0, 1, 2 and back to 0. These selections
      // are recorded in the history but not counted as applies.
      if (step % 3500 == 0) {
        TChangeSet kind =
            Apply(*store, route, TMapKindSelected{static_cast<TMapKind>(step / 3500 % 3)});
        history.Record(kind);
      }
      const TMapChange change = ChangeOfTheDay(step, *store, walker, dice);
      // Only Apply and Record lie between the two clock readings; making the change, and the store
      // built for each iteration, stay out of us_per_apply.
      const auto start = std::chrono::steady_clock::now();
      TChangeSet changes = Apply(*store, route, change);
      history.Record(changes);
      applySeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++applies;
    }
    heldBytes = history.HeldBytes();
    steps = 0;
    for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest})
      steps += static_cast<std::size_t>(history.UndoCount(kind));
  }
  state.counters["history_MB"] = static_cast<double>(heldBytes) / (1 << 20);
  state.counters["undo_steps"] = static_cast<double>(steps);
  state.counters["us_per_apply"] = applySeconds * 1e6 / static_cast<double>(applies);
}
BENCHMARK(ScriptedDay)->Unit(benchmark::kMillisecond)->Iterations(2);

// The history at its bound: 200 whole-kind loads in each kind, each
// keeping the block it replaced.
void FullHistoryOfLoads(benchmark::State& state) {
  const TDayFiles& files = DayFiles();
  std::size_t heldBytes = 0;
  for (auto _ : state) {
    auto store = TMapStore::Create();
    TRouteEnds route;
    TMapHistory history;
    for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
      for (int i = 0; i < TMapHistory::kDefaultDepth; ++i) {
        // i % 3 goes round the three seeds, so each load brings another file than the one before
        // it.
        TChangeSet changes =
            Apply(*store, route, files.Loads[static_cast<std::size_t>((i % 3) * 3 + kind)]);
        history.Record(changes);
      }
    }
    heldBytes = history.HeldBytes();
  }
  state.counters["history_MB"] = static_cast<double>(heldBytes) / (1 << 20);
}
BENCHMARK(FullHistoryOfLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

// One Apply of each common kind, with its history record.
template <class Make>
void ApplyOne(benchmark::State& state, const Make& make) {
  auto store = ExploredStore(9);
  TRouteEnds route;
  TMapHistory history;
  TDice dice(5);
  for (auto _ : state) {
    // Store and history carry over from one iteration to the next, and the drawing of the change
    // counts in the time.
    TChangeSet changes = Apply(*store, route, make(dice));
    history.Record(changes);
    benchmark::DoNotOptimize(changes);
  }
}

void ApplyPageWrite(benchmark::State& state) {
  ApplyOne(state, [](TDice& dice) -> TMapChange {
    return TPageCellWritten{dice.Below(10), 1 + dice.Below(30), 1 + dice.Below(30), SeenCell(dice)};
  });
}
BENCHMARK(ApplyPageWrite)->Unit(benchmark::kMicrosecond);

void ApplyTrapMark(benchmark::State& state) {
  ApplyOne(state, [](TDice& dice) -> TMapChange {
    return TTrapMarked{1 + dice.Below(30), 1 + dice.Below(30)};
  });
}
BENCHMARK(ApplyTrapMark)->Unit(benchmark::kMicrosecond);

void ApplyKindLoad(benchmark::State& state) {
  const TDayFiles& files = DayFiles();
  ApplyOne(state, [&files](TDice& dice) -> TMapChange {
    // Index 0, 3 or 6: the labyrinth file of one of the three seeds.
    return files.Loads[static_cast<std::size_t>(dice.Below(3) * 3)];
  });
}
BENCHMARK(ApplyKindLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kronvel

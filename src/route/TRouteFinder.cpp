#include "route/TRouteFinder.h"

#include <algorithm>
#include <array>

#include "map/MapEditing.h"
#include "route/PassableSides.h"

namespace kronvel {
namespace {

// Runs `search` on the cells of the searched level of the active map: the
// forest's one level, or `level` of a labyrinth or castle; false when the
// selected map or the level does not exist.
template <class TSearch>
bool OnSearchedCells(const TMapStore& store, int level, TSearch&& search) {
  const TMapKind kind = store.MapKind;
  const int map = store.SelectedIndex(kind);
  if (map < 0 || map >= TMapStore::MapCount(kind))
    return false;
  if (kind == mkForest)
    return search(store.Forests()[map].Cells);
  if (level < 0 || level >= kLevelCount)
    return false;
  return search(store.LevelSets(kind)[map].Levels[level].Cells);
}

// The test of the cell a walk back stands on, toward the cell it steps
// back to: the wave's test, but an unknown side passes when doors do.
TSideTable WalkSideTable(const TSideTable& sides, bool passDoors) {
  TSideTable walk = sides;
  walk[wkUnknown] = passDoors ? 1 : 0;
  return walk;
}

}  // namespace

TRouteFinder::TRouteFinder() {
  Wave.assign((kForestSide + 2) * (kForestSide + 2), kWaveOutside);
  Queue.assign(kForestSide * kForestSide, 0);  // each cell enters it at most once
  Ways.assign(Wave.size(), 0);
  Goals.assign(Wave.size(), 0);
}

// A search runs to its end without giving the window a turn: nothing can
// change the store under it, nor start another search on the same grid.
TFindResult TRouteFinder::Search(const TMapStore& store) {
  TrackLevel = store.ShownLevel;
  return FindTrack(store, StartCell, FinishCell, IgnoreDoors, !AvoidTraps, Track, true);
}

void TRouteFinder::Clear() {
  Track.Clear();
  StartCell = {};
  FinishCell = {};
}

TFindResult TRouteFinder::FindTrack(const TMapStore& store, TGridCell start, TGridCell finish,
                                    bool passDoors, bool passTraps, TTrackArray& route,
                                    bool showNotFound) {
  route.Clear();
  const TMapKind kind = store.MapKind;
  const int size = TMapStore::MapSize(kind);
  bool found = false;
  // An unset or outside start or finish is never searched: the wave could
  // not reach it, and its cell must not be addressed.
  if (IsMapCell(kind, start.X, start.Y) && IsMapCell(kind, finish.X, finish.Y)) {
    found = OnSearchedCells(store, TrackLevel, [&](const auto& cells) {
      return RunSearch(cells, size, start, finish, passDoors, passTraps, route);
    });
  }
  return TFindResult{found, !found && showNotFound};
}

TFindResult TRouteFinder::FindNearestUnknown(const TMapStore& store, TGridCell start,
                                             bool passDoors, bool passTraps, TTrackArray& route,
                                             const TDoorOptions* doors) {
  route.Clear();
  const TMapKind kind = store.MapKind;
  const int size = TMapStore::MapSize(kind);
  TFindResult result;
  if (!IsMapCell(kind, start.X, start.Y))
    return result;
  const TSideTable sides = PassableSides(passDoors, doors);
  result.Found = OnSearchedCells(store, TrackLevel, [&](const auto& cells) {
    return RunExplore(cells, size, start, sides, passDoors, passTraps, route);
  });
  return result;
}

template <int Side>
bool TRouteFinder::RunExplore(const TMapCell (&cells)[Side][Side], int size, TGridCell start,
                              const TSideTable& sides, bool passDoors, bool passTraps,
                              TTrackArray& route) {
  WaveStride = Side + 2;
  MarkWays(cells, size, sides, passDoors, passTraps);
  // The player may stand on a trap he walked into unseen: avoiding traps
  // keeps a route from entering one, never the player from walking out.
  std::uint8_t& startWays = Ways[static_cast<std::size_t>(WaveIndex(start.X, start.Y))];
  startWays = static_cast<std::uint8_t>((startWays & 0xF0u) |
                                        CellWays(cells[start.X - 1][start.Y - 1], sides));
  MarkGoals(cells, size, passTraps);
  const int goal = SpreadToGoal(size, start);
  if (goal < 0)
    return false;
  WalkBackTheWave(goal, route);
  return true;
}

// Each step goes back to the first neighbour (up, left, right, down) one
// step nearer to the start whose side toward the cell passed the wave and
// whose cell's own side toward it passes the walk's test too: where both
// cells of every pair agree, that is the plain walk back's choice. Only
// where no nearer neighbour passes both does the step take the first side
// the wave crossed, so the route always ends at the start over sides the
// wave crossed, in the direction it crossed them. The neighbour's side back
// toward the cell is the opposite one, bit 3 - i of its wave bits; the
// cell's own side toward neighbour i is bit 4 + i, its walk bits.
void TRouteFinder::WalkBackTheWave(int goal, TTrackArray& route) {
  const int offsets[4] = {-1, -WaveStride, WaveStride, 1};
  const std::int32_t* const wave = Wave.data();
  const std::uint8_t* const ways = Ways.data();
  int index = goal;
  const auto append = [&](int at) {
    route.Append({TrackLevel, static_cast<std::uint8_t>(at / WaveStride),
                  static_cast<std::uint8_t>(at % WaveStride)});
  };
  route.Points.reserve(static_cast<std::size_t>(wave[goal]) + 1);
  append(index);
  while (wave[index] != kWaveStart) {
    int both = -1;
    int crossed = -1;
    for (int i = 0; i < 4 && both < 0; ++i) {
      const int neighbour = index + offsets[i];
      if (wave[neighbour] != wave[index] - 1 || (ways[neighbour] >> (3 - i) & 1u) == 0)
        continue;
      if (crossed < 0)
        crossed = neighbour;
      if ((ways[index] >> (4 + i) & 1u) != 0)
        both = neighbour;
    }
    const int next = both >= 0 ? both : crossed;
    if (next < 0)
      return;  // cannot happen: the wave came from some such neighbour
    index = next;
    append(index);
  }
}

template <int Side>
void TRouteFinder::MarkGoals(const TMapCell (&cells)[Side][Side], int size, bool passTraps) {
  for (int x = 1; x <= size; ++x) {
    std::uint8_t* const column = Goals.data() + WaveIndex(x, 0);
    for (int y = 1; y <= size; ++y) {
      const TMapCell& cell = cells[x - 1][y - 1];
      const bool unknown = cell.Top == wkUnknown || cell.Left == wkUnknown ||
                           cell.Right == wkUnknown || cell.Bottom == wkUnknown;
      column[y] = static_cast<std::uint8_t>(unknown && (passTraps || cell.Trap == 0) ? 1 : 0);
    }
  }
}

// The wave of SpreadWave, ending at the first goal cell it reaches: cells
// enter the queue in the order of their distance, so that one is nearest.
int TRouteFinder::SpreadToGoal(int size, TGridCell start) {
  ResetWave(size);
  std::int32_t* const wave = Wave.data();
  const std::uint8_t* const ways = Ways.data();
  const std::uint8_t* const goals = Goals.data();
  std::uint16_t* const queue = Queue.data();
  const int stride = WaveStride;
  const int startIndex = WaveIndex(start.X, start.Y);
  wave[startIndex] = kWaveStart;
  std::size_t tail = 0;
  queue[tail++] = static_cast<std::uint16_t>(startIndex);
  for (std::size_t head = 0; head < tail; ++head) {
    const int index = queue[head];
    const unsigned open = ways[index];
    const std::int32_t generation = wave[index];
    const auto spread = [&](int nextIndex, unsigned passes) {
      std::int32_t& next = wave[nextIndex];
      if (passes == 0 || next != kWaveUnreached)
        return false;
      next = generation + 1;
      queue[tail++] = static_cast<std::uint16_t>(nextIndex);
      return goals[nextIndex] != 0;
    };
    if (spread(index - 1, open & 1u))
      return index - 1;
    if (spread(index - stride, open & 2u))
      return index - stride;
    if (spread(index + stride, open & 4u))
      return index + stride;
    if (spread(index + 1, open & 8u))
      return index + 1;
  }
  return -1;
}

std::int32_t TRouteFinder::WaveAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= WaveStride || y >= WaveStride)
    return kWaveOutside;
  return Wave[static_cast<std::size_t>(WaveIndex(x, y))];
}

const TRouteFinder::TSideTable& TRouteFinder::SideTable(bool passDoors) {
  return PassableSides(passDoors);
}

template <int Side>
bool TRouteFinder::RunSearch(const TMapCell (&cells)[Side][Side], int size, TGridCell start,
                             TGridCell finish, bool passDoors, bool passTraps, TTrackArray& route) {
  WaveStride = Side + 2;
  MarkWays(cells, size, SideTable(passDoors), passDoors, passTraps);
  const TWaveEnd end = SpreadWave(size, start, finish);
  if (!end.Reached)
    return false;
  WalkBackTheWave(WaveIndex(finish.X, finish.Y), route);
  return true;
}

// One pass over the cells in memory order; the wave and the walk then read
// one byte a cell, which stays in the fastest cache even for a forest: the
// wave's bits below, the walk's bits of the cell's own sides above.
template <int Side>
void TRouteFinder::MarkWays(const TMapCell (&cells)[Side][Side], int size, const TSideTable& sides,
                            bool passDoors, bool passTraps) {
  const TSideTable walk = WalkSideTable(sides, passDoors);
  for (int x = 1; x <= size; ++x) {
    std::uint8_t* const column = Ways.data() + WaveIndex(x, 0);
    for (int y = 1; y <= size; ++y) {
      const TMapCell& cell = cells[x - 1][y - 1];
      // A trap cell the route avoids is never left by the wave.
      const unsigned wave = cell.Trap == 0 || passTraps ? CellWays(cell, sides) : 0u;
      column[y] = static_cast<std::uint8_t>(wave | CellWays(cell, walk) << 4);
    }
  }
}

void TRouteFinder::ResetWave(int size) {
  std::fill(Wave.begin(), Wave.end(), kWaveOutside);
  for (int x = 1; x <= size; ++x) {
    std::fill_n(Wave.begin() + WaveIndex(x, 1), size, kWaveUnreached);
  }
}

// The grid is column-major with a frame of kWaveOutside round the map, so
// the neighbours of a grid index are at fixed offsets and need no range test.
TRouteFinder::TWaveEnd TRouteFinder::SpreadWave(int size, TGridCell start, TGridCell finish) {
  ResetWave(size);
  std::int32_t* const wave = Wave.data();
  const std::uint8_t* const ways = Ways.data();
  std::uint16_t* const queue = Queue.data();
  const int stride = WaveStride;
  wave[WaveIndex(start.X, start.Y)] = kWaveStart;
  wave[WaveIndex(finish.X, finish.Y)] = kWaveFinish;
  // Start and finish on one cell: nothing holds the start's value.
  if (start == finish)
    return {};
  std::size_t tail = 0;
  queue[tail++] = static_cast<std::uint16_t>(WaveIndex(start.X, start.Y));
  for (std::size_t head = 0; head < tail; ++head) {
    const int index = queue[head];
    const unsigned open = ways[index];
    const std::int32_t generation = wave[index];
    // True when the neighbour at nextIndex is the finish.
    const auto spread = [&](int nextIndex, unsigned passes) {
      std::int32_t& next = wave[nextIndex];
      if (passes == 0 || next < kWaveFinish)
        return false;
      const bool reached = next == kWaveFinish;
      next = generation + 1;
      queue[tail++] = static_cast<std::uint16_t>(nextIndex);
      return reached;
    };
    // Up, left, right, down.
    if (spread(index - 1, open & 1u) || spread(index - stride, open & 2u) ||
        spread(index + stride, open & 4u) || spread(index + 1, open & 8u)) {
      return {true, generation};
    }
  }
  return {};
}

}  // namespace kronvel

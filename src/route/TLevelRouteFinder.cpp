#include "route/TLevelRouteFinder.h"

#include <algorithm>
#include <limits>

#include "map/MapEditing.h"

namespace kronvel {
namespace {

// Distances fit 16 bits, a route having fewer steps than its map has cells;
// the two largest values mark the frame and the cells not reached. Grid
// indexes, framed levels included, fit 16 bits too.
using TDistance = std::uint16_t;
constexpr TDistance kOutside = std::numeric_limits<TDistance>::max() - 1;
constexpr TDistance kUnreached = std::numeric_limits<TDistance>::max();
static_assert(kLevelCount * kLevelSide * kLevelSide < kOutside &&
              kForestSide * kForestSide < kOutside);
static_assert((kLevelCount + 2) * (kLevelSide + 2) * (kLevelSide + 2) <= 65536 &&
              3 * (kForestSide + 2) * (kForestSide + 2) <= 65536);

int StoredSide(TMapKind kind) {
  return kind == mkForest ? kForestSide : kLevelSide;
}

bool HasUnknownSide(const TMapCell& cell) {
  return cell.Top == wkUnknown || cell.Left == wkUnknown || cell.Right == wkUnknown ||
         cell.Bottom == wkUnknown;
}

}  // namespace

std::string LevelRouteText(const TLevelRoute& route) {
  std::string text;
  for (const TLevelPoint& point : route.Points) {
    text += ' ';
    text += std::to_string(point.Level);
    text += 'x';
    text += std::to_string(point.X);
    text += 'x';
    text += std::to_string(point.Y);
  }
  return text;
}

TLevelRouteFinder::TLevelRouteFinder() = default;

bool TLevelRouteFinder::FindRoute(const TMapStore& store, TLevelCell start, TLevelCell finish,
                                  const TLevelSearchOptions& options, TLevelRoute& route) {
  route.Clear();
  if (!Prepare(store, start))
    return false;
  if (Kind == mkForest)
    finish.Level = 0;
  if (!IsMapCell(Kind, finish.X, finish.Y) || finish.Level < 0 || finish.Level >= Levels)
    return false;
  const int startIndex = GridIndex(start.Level, start.X, start.Y);
  MarkWays(store, startIndex, options, gcNone);
  const int finishIndex = GridIndex(finish.Level, finish.X, finish.Y);
  if (finishIndex == startIndex) {
    WalkBack(startIndex, route);
    return true;
  }
  Ways[static_cast<std::size_t>(finishIndex)] |= kGoal;
  const int goal = SpreadToGoal(startIndex);
  if (goal < 0)
    return false;
  WalkBack(goal, route);
  return true;
}

bool TLevelRouteFinder::FindExit(const TMapStore& store, TLevelCell start,
                                 const TLevelSearchOptions& options, TLevelRoute& route) {
  return FindGoal(store, start, options, gcExits, route);
}

bool TLevelRouteFinder::FindNearestUnknown(const TMapStore& store, TLevelCell start,
                                           const TLevelSearchOptions& options, TLevelRoute& route) {
  return FindGoal(store, start, options, gcUnknownSides, route);
}

bool TLevelRouteFinder::FindGoal(const TMapStore& store, TLevelCell start,
                                 const TLevelSearchOptions& options, TGoalCells goals,
                                 TLevelRoute& route) {
  route.Clear();
  if (!Prepare(store, start))
    return false;
  const int startIndex = GridIndex(start.Level, start.X, start.Y);
  MarkWays(store, startIndex, options, goals);
  const int goal = SpreadToGoal(startIndex);
  if (goal < 0)
    return false;
  WalkBack(goal, route);
  return true;
}

std::int32_t TLevelRouteFinder::DistanceAt(int level, int x, int y) const {
  if (!Shaped || level < 0 || level >= Levels || !IsMapCell(Kind, x, y))
    return -1;
  const TDistance distance = Wave[static_cast<std::size_t>(GridIndex(level, x, y))];
  return distance == kUnreached ? -1 : distance;
}

// Checks the map and the start, normalising a forest's level, and shapes
// the grid for the active kind.
bool TLevelRouteFinder::Prepare(const TMapStore& store, TLevelCell& start) {
  Reached = {};
  const TMapKind kind = store.MapKind;
  const int map = store.SelectedIndex(kind);
  if (map < 0 || map >= TMapStore::MapCount(kind))
    return false;
  if (!Shaped || kind != Kind)
    SetGeometry(kind);
  if (Kind == mkForest)
    start.Level = 0;
  return IsMapCell(Kind, start.X, start.Y) && start.Level >= 0 && start.Level < Levels;
}

void TLevelRouteFinder::SetGeometry(TMapKind kind) {
  Kind = kind;
  Size = TMapStore::MapSize(kind);
  Levels = TMapStore::LevelCount(kind);
  Stride = StoredSide(kind) + 2;
  LevelStride = Stride * Stride;
  const auto cells = static_cast<std::size_t>((Levels + 2) * LevelStride);
  Wave.assign(cells, kOutside);
  Ways.assign(cells, 0);
  Queue.assign(static_cast<std::size_t>(Levels * Size * Size), 0);
  Shaped = true;
}

// One pass over the cells of every level in memory order. A stair leading
// off the levels of the kind is no way; a trap cell the route avoids keeps
// no way out, the start excepted, and is no cell to explore.
void TLevelRouteFinder::MarkWays(const TMapStore& store, int startIndex,
                                 const TLevelSearchOptions& options, TGoalCells goals) {
  const TSideTable sides = PassableSides(options.PassDoors, options.Doors);
  const int map = store.SelectedIndex(Kind);
  const auto waysOf = [&](const TMapCell& cell, int level, bool keepTrapWays) {
    unsigned ways = CellWays(cell, sides);
    if (cell.WayUp != 0 && level > 0)
      ways |= kStairUp;
    if (cell.WayDown != 0 && level + 1 < Levels)
      ways |= kStairDown;
    const bool avoided = cell.Trap != 0 && !options.PassTraps;
    if (avoided && !keepTrapWays)
      ways = 0;
    if (goals == gcExits && cell.Exit != 0)
      ways |= kGoal;
    if (goals == gcUnknownSides && !avoided && HasUnknownSide(cell))
      ways |= kGoal;
    return static_cast<std::uint8_t>(ways);
  };
  for (int level = 0; level < Levels; ++level) {
    for (int x = 1; x <= Size; ++x) {
      const TMapCell* const column = &store.CellAt(Kind, map, level, x, 1);
      std::uint8_t* const ways = Ways.data() + GridIndex(level, x, 0);
      TDistance* const wave = Wave.data() + GridIndex(level, x, 0);
      for (int y = 1; y <= Size; ++y) {
        ways[y] = waysOf(column[y - 1], level, false);
        wave[y] = kUnreached;
      }
    }
  }
  const int level = startIndex / LevelStride - 1;
  const int x = startIndex % LevelStride / Stride;
  const int y = startIndex % Stride;
  const TMapCell& start = store.CellAt(Kind, map, level, x, y);
  Ways[static_cast<std::size_t>(startIndex)] =
      static_cast<std::uint8_t>(waysOf(start, level, true) & ~kGoal);
}

// Cells enter the queue in the order of their distance. Once a goal is
// reached, the rest of its generation is still spread, so that of the goals
// equally near the one of the smallest grid index (level, then column, then
// row) is taken.
int TLevelRouteFinder::SpreadToGoal(int startIndex) {
  TDistance* const wave = Wave.data();
  const std::uint8_t* const ways = Ways.data();
  std::uint16_t* const queue = Queue.data();
  const int stride = Stride;
  const int levelStride = LevelStride;
  wave[startIndex] = 0;
  std::size_t tail = 0;
  queue[tail++] = static_cast<std::uint16_t>(startIndex);
  int highest = startIndex / levelStride - 1;
  int lowest = highest;
  int goal = -1;
  int last = kUnreached;  // the generation no cell of is spread
  for (std::size_t head = 0; head < tail; ++head) {
    const int index = queue[head];
    const int generation = wave[index];
    if (generation >= last)
      break;
    const unsigned open = ways[index];
    // True when the cell at next is reached now.
    const auto spread = [&](int next, unsigned passes) {
      if (passes == 0 || wave[next] != kUnreached)
        return false;
      wave[next] = static_cast<TDistance>(generation + 1);
      queue[tail++] = static_cast<std::uint16_t>(next);
      if ((ways[next] & kGoal) != 0 && (goal < 0 || next < goal)) {
        goal = next;
        last = generation + 1;
      }
      return true;
    };
    // Up, left, right, down, the level above, the level below.
    spread(index - 1, open & 1u);
    spread(index - stride, open & 2u);
    spread(index + stride, open & 4u);
    spread(index + 1, open & 8u);
    if ((open & (kStairUp | kStairDown)) != 0) {
      // Levels change only here: the levels reached are noted as it goes.
      if (spread(index - levelStride, open & kStairUp))
        highest = std::min(highest, (index - levelStride) / levelStride - 1);
      if (spread(index + levelStride, open & kStairDown))
        lowest = std::max(lowest, (index + levelStride) / levelStride - 1);
    }
  }
  if (goal < 0)
    Reached = {highest, lowest};
  return goal;
}

// Each step goes back to the first neighbour one step nearer to the start
// whose way toward the cell the wave could have taken: the side facing the
// cell (bit 3 - i of the neighbour i), or the stair leading to it.
void TLevelRouteFinder::WalkBack(int goal, TLevelRoute& route) const {
  struct TBack {
    int Offset;
    unsigned Way;
    TStairStep Stair;
  };
  const TBack backs[6] = {
      {-1, 1u << 3, ssNone}, {-Stride, 1u << 2, ssNone},         {Stride, 1u << 1, ssNone},
      {1, 1u << 0, ssNone},  {-LevelStride, kStairDown, ssDown}, {LevelStride, kStairUp, ssUp}};
  const auto append = [&](int index, TStairStep stair) {
    const int inLevel = index % LevelStride;
    route.Points.push_back({index / LevelStride - 1, static_cast<std::uint8_t>(inLevel / Stride),
                            static_cast<std::uint8_t>(inLevel % Stride), stair});
  };
  int index = goal;
  route.Points.reserve(static_cast<std::size_t>(Wave[static_cast<std::size_t>(goal)]) + 1);
  append(index, ssNone);
  while (Wave[static_cast<std::size_t>(index)] != 0) {
    const int before = Wave[static_cast<std::size_t>(index)] - 1;
    const TBack* taken = nullptr;
    for (const TBack& back : backs) {
      const auto neighbour = static_cast<std::size_t>(index + back.Offset);
      if (Wave[neighbour] == before && (Ways[neighbour] & back.Way) != 0) {
        taken = &back;
        break;
      }
    }
    if (taken == nullptr)
      return;  // cannot happen: the wave came from some such neighbour
    index += taken->Offset;
    append(index, taken->Stair);
  }
}

}  // namespace kronvel

#include "route/TRouteFinder.h"

#include <algorithm>

#include "app/settings/LangUnit.h"

namespace kronvel {
namespace {

// Neighbours are always visited in this order: up, left, right, down.
struct TNeighbour {
  int DeltaX;
  int DeltaY;
  TWallKind TMapCell::*Side;  // the side of the cell being left
};
constexpr TNeighbour kNeighbours[4] = {
    {0, -1, &TMapCell::Top},
    {-1, 0, &TMapCell::Left},
    {1, 0, &TMapCell::Right},
    {0, 1, &TMapCell::Bottom},
};

// The walk back's side test; the wave adds that an unknown side never passes.
bool SidePasses(TWallKind side, bool passDoors) {
  return passDoors ? side != wkWall : side == wkPassage;
}
bool WaveSidePasses(TWallKind side, bool passDoors) {
  return side != wkUnknown && SidePasses(side, passDoors);
}

std::uint16_t PackCell(int x, int y) {
  return static_cast<std::uint16_t>(x | y << 8);
}

}  // namespace

std::string RouteText(const TTrackArray& route) {
  std::string text;
  for (const TTrackPoint& point : route.Points) {
    text += ' ';
    text += std::to_string(point.X);
    text += 'x';
    text += std::to_string(point.Y);
  }
  return text;
}

TRouteFinder::TRouteFinder() {
  Wave.assign((kForestSide + 2) * (kForestSide + 2), kWaveOutside);
  Queue.reserve(kForestSide * kForestSide);
}

TFindResult TRouteFinder::Search(const TMapStore& store) {
  TrackLevel = store.ShownLevel;
  BreakFind = 0;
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
  const int map = store.SelectedIndex(kind);
  const auto inside = [size](TGridCell cell) {
    return cell.X >= 1 && cell.X <= size && cell.Y >= 1 && cell.Y <= size;
  };
  bool found = false;
  // An unset or outside start or finish is never searched: the wave could
  // not reach it, and its cell must not be addressed.
  if (inside(start) && inside(finish) && map >= 0 && map < TMapStore::MapCount(kind)) {
    if (kind == mkForest) {
      found =
          RunSearch(store.ForestCells[map].Cells, size, start, finish, passDoors, passTraps, route);
    } else if (TrackLevel >= 0 && TrackLevel < kLevelCount) {
      found = RunSearch(store.LevelSets(kind)[map].Levels[TrackLevel].Cells, size, start, finish,
                        passDoors, passTraps, route);
    }
  }
  TFindResult result;
  result.Found = found;
  if (!found && showNotFound)
    result.Message = LangText("str12");
  return result;
}

std::int32_t TRouteFinder::WaveAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= WaveStride || y >= WaveStride)
    return kWaveOutside;
  return Wave[static_cast<std::size_t>(WaveIndex(x, y))];
}

template <int Side>
bool TRouteFinder::RunSearch(const TMapCell (&cells)[Side][Side], int size, TGridCell start,
                             TGridCell finish, bool passDoors, bool passTraps, TTrackArray& route) {
  const TWaveEnd end = SpreadWave(cells, size, start, finish, passDoors, passTraps);
  if (!end.Reached)
    return false;
  WalkBack(cells, finish, end.Generation + 1, passDoors, route);
  return true;
}

void TRouteFinder::ResetWave(int size) {
  WaveStride = size + 2;
  std::fill(Wave.begin(), Wave.end(), kWaveOutside);
  for (int y = 1; y <= size; ++y) {
    std::fill_n(Wave.begin() + WaveIndex(1, y), size, kWaveUnreached);
  }
}

bool TRouteFinder::KeepGoing(TFindStage stage, int& countdown) {
  if (--countdown <= 0) {
    countdown = std::max(1, KeepAliveEvery);
    if (KeepAlive)
      KeepAlive(stage);
  }
  return BreakFind == 0;
}

template <int Side>
TRouteFinder::TWaveEnd TRouteFinder::SpreadWave(const TMapCell (&cells)[Side][Side], int size,
                                                TGridCell start, TGridCell finish, bool passDoors,
                                                bool passTraps) {
  ResetWave(size);
  Wave[static_cast<std::size_t>(WaveIndex(start.X, start.Y))] = kWaveStart;
  Wave[static_cast<std::size_t>(WaveIndex(finish.X, finish.Y))] = kWaveFinish;
  Queue.clear();
  // Start and finish on one cell: nothing holds the start's value.
  if (start == finish)
    return {};
  Queue.push_back(PackCell(start.X, start.Y));
  int countdown = std::max(1, KeepAliveEvery);
  for (std::size_t head = 0; head < Queue.size(); ++head) {
    if (!KeepGoing(fsWave, countdown))
      return {};
    const int x = Queue[head] & 0xFF;
    const int y = Queue[head] >> 8;
    const TMapCell& cell = cells[x - 1][y - 1];
    if (cell.Trap != 0 && !passTraps)
      continue;
    const std::int32_t generation = Wave[static_cast<std::size_t>(WaveIndex(x, y))];
    for (const TNeighbour& neighbour : kNeighbours) {
      const int nextX = x + neighbour.DeltaX;
      const int nextY = y + neighbour.DeltaY;
      std::int32_t& next = Wave[static_cast<std::size_t>(WaveIndex(nextX, nextY))];
      if (next < kWaveFinish || !WaveSidePasses(cell.*neighbour.Side, passDoors))
        continue;
      const bool reached = next == kWaveFinish;
      next = generation + 1;
      if (reached)
        return {true, generation};
      Queue.push_back(PackCell(nextX, nextY));
    }
  }
  return {};
}

template <int Side>
void TRouteFinder::WalkBack(const TMapCell (&cells)[Side][Side], TGridCell finish,
                            std::int32_t value, bool passDoors, TTrackArray& route) {
  int x = finish.X;
  int y = finish.Y;
  route.Append({TrackLevel, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
  int countdown = std::max(1, KeepAliveEvery);
  for (;;) {
    // A break keeps the points found so far.
    if (!KeepGoing(fsWalkBack, countdown))
      return;
    const TMapCell& cell = cells[x - 1][y - 1];
    bool moved = false;
    for (const TNeighbour& neighbour : kNeighbours) {
      const int nextX = x + neighbour.DeltaX;
      const int nextY = y + neighbour.DeltaY;
      const std::int32_t next = Wave[static_cast<std::size_t>(WaveIndex(nextX, nextY))];
      const TTrackPoint point{TrackLevel, static_cast<std::uint8_t>(nextX),
                              static_cast<std::uint8_t>(nextY)};
      // The start ends the walk before any side is looked at.
      if (next == kWaveStart) {
        route.Append(point);
        return;
      }
      if (next == value - 1 && SidePasses(cell.*neighbour.Side, passDoors)) {
        route.Append(point);
        x = nextX;
        y = nextY;
        --value;
        moved = true;
        break;
      }
    }
    // No way on: the wave and the walk disagreed about a side. The walk
    // would only repeat itself, so it ends with the points it has.
    if (!moved)
      return;
  }
}

}  // namespace kronvel

#pragma once

// The route search written as plainly as it can be: a wave that scans the
// whole map once per generation, then the plain walk back from the finish,
// which tests the sides of the cell it stands on. Slow by design; tests
// compare the real search with it, and the route benchmark measures against
// it. Only the message-loop turns are left out.

#include <cstdint>
#include <memory>

#include "map/TMapStore.h"
#include "route/TTrackArray.h"

namespace kronvel::testing {

class TLiteralFindTrack {
 public:
  static constexpr std::int32_t kStart = 0;
  static constexpr std::int32_t kFinish = 100000;
  static constexpr std::int32_t kUnreached = 100001;

  // Ends the wave when a generation marks no new cell (which changes nothing
  // but the time a search without a route takes).
  bool StopWhenIdle = false;

  // The grid of the active kind, [x][y] from 1, as the last search left it.
  std::int32_t WaveAt(TMapKind kind, int x, int y) const { return Grid(kind)[x][y]; }

  bool FindTrack(const TMapStore& store, std::int32_t trackLevel, int startX, int startY,
                 int finishX, int finishY, bool passDoors, bool passTraps, TTrackArray& route) {
    route.Clear();
    Kind = store.MapKind;
    Store = &store;
    Map = store.SelectedIndex(Kind);
    Level = Kind == mkForest ? 0 : trackLevel;
    Size = TMapStore::MapSize(Kind);
    PassDoors = passDoors;
    PassTraps = passTraps;
    const int gridSide = Kind == mkForest ? 100 : 40;
    // Outside the distance grid, or on a level that does not exist: no route.
    const auto inGrid = [gridSide](int x, int y) {
      return x >= 1 && x <= gridSide && y >= 1 && y <= gridSide;
    };
    if (!inGrid(startX, startY) || !inGrid(finishX, finishY) || Level < 0 || Level > 9) {
      return false;
    }
    auto& grid = Grid(Kind);
    for (int x = 1; x <= Size; ++x) {
      for (int y = 1; y <= Size; ++y)
        grid[x][y] = kUnreached;
    }
    grid[startX][startY] = kStart;
    grid[finishX][finishY] = kFinish;
    const std::int32_t limit = Size * Size;
    std::int32_t generation = 0;
    bool reached = false;
    for (; generation <= limit; ++generation) {
      Marked = false;
      if (SpreadWave(generation)) {
        reached = true;
        break;
      }
      if (StopWhenIdle && !Marked)
        break;
    }
    if (!reached)
      return false;
    grid[startX][startY] = kStart;
    grid[finishX][finishY] = generation + 1;
    WalkBack(finishX, finishY, generation + 1, trackLevel, route);
    return true;
  }

 private:
  using TGrid = std::int32_t[101][101];

  TGrid& Grid(TMapKind kind) const {
    return kind == mkLabyrinth ? Grids->Lab : kind == mkCastle ? Grids->Castle : Grids->Forest;
  }

  bool Inside(int x, int y) const { return x >= 1 && x <= Size && y >= 1 && y <= Size; }

  // The side of (x, y) toward the neighbour in direction 0 up, 1 left,
  // 2 right, 3 down.
  TWallKind SideToward(int x, int y, int direction) const {
    const TMapCell& cell = Store->CellAt(Kind, Map, Level, x, y);
    switch (direction) {
      case 0:
        return cell.Top;
      case 1:
        return cell.Left;
      case 2:
        return cell.Right;
      default:
        return cell.Bottom;
    }
  }

  bool SidePasses(TWallKind side) const {
    return (PassDoors && side != wkWall) || (!PassDoors && side == wkPassage);
  }

  static constexpr int kDeltaX[4] = {0, -1, 1, 0};
  static constexpr int kDeltaY[4] = {-1, 0, 0, 1};

  bool SpreadWave(std::int32_t generation) {
    auto& grid = Grid(Kind);
    for (int y = 1; y <= Size; ++y) {
      for (int x = 1; x <= Size; ++x) {
        if (grid[x][y] != generation)
          continue;
        if (Store->CellAt(Kind, Map, Level, x, y).Trap != 0 && !PassTraps)
          continue;
        for (int direction = 0; direction < 4; ++direction) {
          const int nx = x + kDeltaX[direction];
          const int ny = y + kDeltaY[direction];
          if (!Inside(nx, ny))
            continue;
          const std::int32_t value = grid[nx][ny];
          const TWallKind side = SideToward(x, y, direction);
          if ((value == kUnreached || value == kFinish) && side != wkUnknown && SidePasses(side)) {
            grid[nx][ny] = generation + 1;
            Marked = true;
            if (value == kFinish)
              return true;
          }
        }
      }
    }
    return false;
  }

  // Back from the finish, each pass over the neighbours in the order up,
  // left, right, down: the start ends the walk wherever it lies beside the
  // cell; otherwise the first neighbour one generation nearer whose side
  // the cell itself calls passable (an unknown side passes when doors do)
  // is the next step.
  void WalkBack(int x, int y, std::int32_t value, std::int32_t trackLevel, TTrackArray& route) {
    const auto& grid = Grid(Kind);
    const auto point = [trackLevel](int px, int py) {
      return TTrackPoint{trackLevel, static_cast<std::uint8_t>(px), static_cast<std::uint8_t>(py)};
    };
    route.Append(point(x, y));
    for (;;) {
      bool moved = false;
      for (int direction = 0; direction < 4 && !moved; ++direction) {
        const int nx = x + kDeltaX[direction];
        const int ny = y + kDeltaY[direction];
        if (!Inside(nx, ny))
          continue;
        if (grid[nx][ny] == kStart) {
          route.Append(point(nx, ny));
          return;
        }
        if (grid[nx][ny] == value - 1 && SidePasses(SideToward(x, y, direction))) {
          x = nx;
          y = ny;
          --value;
          route.Append(point(x, y));
          moved = true;
        }
      }
      // A pass without a step would repeat for ever.
      if (!moved)
        return;
    }
  }

 public:
  // Whether a route of the last search that found one is sound: it runs
  // from the finish to the start, each step one generation nearer over a
  // side the wave crossed, from a cell that spreads, toward the cell before.
  bool IsSound(const TTrackArray& route) const {
    const auto& grid = Grid(Kind);
    if (route.Points.empty())
      return false;
    const TTrackPoint& last = route.Points.back();
    if (grid[last.X][last.Y] != kStart)
      return false;
    for (std::size_t i = 0; i + 1 < route.Points.size(); ++i) {
      const TTrackPoint& from = route.Points[i];
      const TTrackPoint& to = route.Points[i + 1];
      int direction = 0;
      while (direction < 4 &&
             (from.X + kDeltaX[direction] != to.X || from.Y + kDeltaY[direction] != to.Y)) {
        ++direction;
      }
      if (direction == 4 || grid[to.X][to.Y] != grid[from.X][from.Y] - 1)
        return false;
      const bool spreads = Store->CellAt(Kind, Map, Level, to.X, to.Y).Trap == 0 || PassTraps;
      const TWallKind crossed = SideToward(to.X, to.Y, 3 - direction);
      if (!spreads || crossed == wkUnknown || !SidePasses(crossed))
        return false;
    }
    return true;
  }

 private:
  struct TGrids {
    TGrid Lab = {};
    TGrid Castle = {};
    TGrid Forest = {};
  };
  std::unique_ptr<TGrids> Grids = std::make_unique<TGrids>();
  const TMapStore* Store = nullptr;
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  int Level = 0;
  int Size = 0;
  bool PassDoors = false;
  bool PassTraps = false;
  bool Marked = false;
};

}  // namespace kronvel::testing

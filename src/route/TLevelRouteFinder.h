#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/TMapStore.h"
#include "route/MoveCommands.h"
#include "route/PassableSides.h"

namespace kronvel {

// A cell of a map with its level; (0, -1, -1) when unset.
struct TLevelCell {
  std::int32_t Level = 0;
  std::int32_t X = -1;
  std::int32_t Y = -1;

  friend bool operator==(const TLevelCell&, const TLevelCell&) = default;
};

// How the walk leaves a point of a route across levels: by a side step, or
// by the cell's way down (the game's goTo(6)) or way up (goTo(5)).
enum TStairStep : std::uint8_t {
  ssNone,
  ssDown,
  ssUp,
};

struct TLevelPoint {
  std::int32_t Level = 0;
  std::uint8_t X = 0;
  std::uint8_t Y = 0;
  TStairStep Stair = ssNone;  // the step from this point to the one before it

  friend bool operator==(const TLevelPoint&, const TLevelPoint&) = default;
};

// A route across the levels of a map, from the finish (Points[0]) back to the
// start (the last point), as the one-level route runs. Each point is a side
// neighbour of the one before it on the same level, or the same cell one
// level up or down, in which case its Stair says which way it is taken.
struct TLevelRoute {
  std::vector<TLevelPoint> Points;

  std::int32_t Steps() const {
    return Points.empty() ? 0 : static_cast<std::int32_t>(Points.size()) - 1;
  }
  void Clear() { Points.clear(); }

  friend bool operator==(const TLevelRoute&, const TLevelRoute&) = default;
};

// The route text across levels: " AxXxY" for each point in order (level,
// column, row), so a route from (0, 3, 4) down to (1, 3, 4) and on to
// (1, 3, 5) is " 1x3x5 1x3x4 0x3x4"; empty for no route.
std::string LevelRouteText(const TLevelRoute& route);

// The options of a search across levels, as the one-level search has them:
// doors passed or only passages; traps passed or never left. With door
// options given, a door passes only when a step through it is allowed.
struct TLevelSearchOptions {
  bool PassDoors = true;
  bool PassTraps = false;
  const TDoorOptions* Doors = nullptr;
};

// The shortest known route over all levels of the active map (the selected
// map of the active kind; a forest has its one level): a breadth-first wave
// over (level, x, y) whose steps are the sides the one-level search passes
// and the known stairs. A way down on (a, x, y) leads to (a + 1, x, y), a way
// up to (a - 1, x, y), each one move; a stair is only taken from the cell
// that shows it, so a stair known on one level only is known one way.
//
// The start is always left, even when it holds a trap the route avoids (the
// player may have walked into it unseen); any other trap cell the route
// avoids is reached but never left. A route to the start itself has one
// point and no step. The walk back prefers, at each cell, the neighbour up,
// left, right, down, then the level above, then the level below.
class TLevelRouteFinder {
 public:
  TLevelRouteFinder();

  // The route from start to finish; false, with the route empty, when there
  // is none or a cell or level is off the map.
  bool FindRoute(const TMapStore& store, TLevelCell start, TLevelCell finish,
                 const TLevelSearchOptions& options, TLevelRoute& route);

  // The route to the nearest cell with a known exit on any level; the start
  // itself never counts. Of exits equally near, the one on the upper level
  // (the smaller level number) is taken, then the one of the smaller column,
  // then of the smaller row.
  bool FindExit(const TMapStore& store, TLevelCell start, const TLevelSearchOptions& options,
                TLevelRoute& route);

  // The route to the nearest cell of any level that still has an unknown
  // side; the start itself never counts, nor, with traps avoided, does a
  // trap cell. Of such cells equally near, the one of the smaller level,
  // then column, then row.
  bool FindNearestUnknown(const TMapStore& store, TLevelCell start,
                          const TLevelSearchOptions& options, TLevelRoute& route);

  // The levels the wave of the last search that found nothing reached, the
  // start's among them: the stairs it could not take lie just beyond them.
  // Highest > Lowest when that search did not run or found a route.
  struct TLevelSpan {
    std::int32_t Highest = 0;  // the smallest level number
    std::int32_t Lowest = -1;  // the largest level number

    bool Holds(int level) const { return level >= Highest && level <= Lowest; }
  };
  TLevelSpan ReachedLevels() const { return Reached; }

  // The distance of a cell from the start in the last wave, -1 when it was
  // not reached or is off the searched map.
  std::int32_t DistanceAt(int level, int x, int y) const;

 private:
  // Bits of the ways of a grid cell.
  static constexpr std::uint8_t kStairUp = 1u << 4;
  static constexpr std::uint8_t kStairDown = 1u << 5;
  static constexpr std::uint8_t kGoal = 1u << 6;

  // Which cells the wave looks for besides a finish set by hand.
  enum TGoalCells : std::uint8_t { gcNone, gcExits, gcUnknownSides };

  bool Prepare(const TMapStore& store, TLevelCell& start);
  bool FindGoal(const TMapStore& store, TLevelCell start, const TLevelSearchOptions& options,
                TGoalCells goals, TLevelRoute& route);
  void SetGeometry(TMapKind kind);
  void MarkWays(const TMapStore& store, int startIndex, const TLevelSearchOptions& options,
                TGoalCells goals);
  int SpreadToGoal(int startIndex);  // the grid index of the goal reached, or -1
  void WalkBack(int goal, TLevelRoute& route) const;
  int GridIndex(int level, int x, int y) const {
    return (level + 1) * LevelStride + x * Stride + y;
  }

  TMapKind Kind = mkForest;
  int Size = 0;    // playable side
  int Levels = 0;  // levels of the kind
  int Stride = 0;  // stored side + 2
  int LevelStride = 0;
  bool Shaped = false;
  TLevelSpan Reached;
  // Column-major levels framed by a cell all round and a level above and
  // below, so that every neighbour of a grid index is a fixed offset away.
  std::vector<std::uint16_t> Wave;  // distances; kOutside on the frame
  std::vector<std::uint8_t> Ways;   // side bits 0..3 (up, left, right, down), stairs, goal
  std::vector<std::uint16_t> Queue;
};

}  // namespace kronvel

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "map/TMapStore.h"
#include "route/MoveCommands.h"
#include "route/TTrackArray.h"

namespace kronvel {

// A cell of the map grid: column X and row Y, (-1, -1) when unset.
struct TGridCell {
  std::int32_t X = -1;
  std::int32_t Y = -1;

  friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

// What a search gives back: whether the wave reached the finish, and
// whether the "no route" message is to be shown (it did not, and the caller
// asked for the message).
struct TFindResult {
  bool Found = false;
  bool ShowNotFound = false;
};

// Values of the distance grid.
constexpr std::int32_t kWaveStart = 0;
constexpr std::int32_t kWaveFinish = 100000;     // the finish, not yet reached
constexpr std::int32_t kWaveUnreached = 100001;  // not reached
constexpr std::int32_t kWaveOutside = -1;        // the frame around the map

// The route of the main window: start, finish, the last route found and the
// two search options, with the commands of the route menus.
//
// The search is a breadth-first wave from the start over a queue, which gives
// every cell the same distance as a wave that floods one generation per scan
// of the map, and stops when the finish is reached or nothing is left to
// spread. The walk back from the finish then picks, at each cell, the first
// neighbour (up, left, right, down) one step nearer to the start from which
// the wave could have come (the side of that neighbour toward the cell
// passes) and whose side the cell itself calls passable; only where no such
// neighbour is there, the first from which the wave could have come. A side
// known on one cell of a pair only (a wall seen from one side, a side
// unknown on the other) thus never puts a step on the route that the wave
// did not take, nor one across a side either cell calls impassable when
// another shortest step is open.
class TRouteFinder {
 public:
  TRouteFinder();

  TGridCell StartCell;
  TGridCell FinishCell;
  std::int32_t TrackLevel = 0;  // the level of the last search
  TTrackArray Track;

  // Menu options, both checked at start and not saved.
  bool AvoidTraps = true;  // "Обходить ловушки": a trap cell is never left
  bool IgnoreDoors = true;  // "Игнор дверей": every side but walls and unknown sides passes

  // Commands.
  void SetStart(int x, int y) { StartCell = {x, y}; }
  void SetFinish(int x, int y) { FinishCell = {x, y}; }
  // Searches the shown level of the active map from StartCell to FinishCell
  // into Track with the menu options; a failed search asks for the message.
  TFindResult Search(const TMapStore& store);
  void Clear();
  void ToggleAvoidTraps() { AvoidTraps = !AvoidTraps; }
  void ToggleIgnoreDoors() { IgnoreDoors = !IgnoreDoors; }
  std::string CopyRouteText() const { return RouteText(Track); }

  // The search itself, on level TrackLevel of the active map. The route is
  // emptied first. A start or finish outside the active map's cells is no
  // route. With showNotFound, a failed search asks for the "no route"
  // message.
  TFindResult FindTrack(const TMapStore& store, TGridCell start, TGridCell finish, bool passDoors,
                        bool passTraps, TTrackArray& route, bool showNotFound);

  // The route from start to the nearest cell of level TrackLevel of the
  // active map that still has an unknown side, by the same wave and side
  // tests as FindTrack. The start itself never counts, and with traps
  // avoided no trap cell does, nor is one left on the way; the start is
  // left even when it holds a trap. Not found when no such cell is reachable.
  // With doors given, a door passes only when the step through it would be
  // allowed, so that a walk along the route is not refused at a door.
  TFindResult FindNearestUnknown(const TMapStore& store, TGridCell start, bool passDoors,
                                 bool passTraps, TTrackArray& route,
                                 const TDoorOptions* doors = nullptr);

  // The distance grid of the last search (1-based x, y within the searched
  // map; kWaveOutside beyond it). Values 0 .. the finish's distance - 1 are
  // exact; farther cells may hold their distance or kWaveUnreached.
  std::int32_t WaveAt(int x, int y) const;

 private:
  struct TWaveEnd {
    bool Reached = false;
    std::int32_t Generation = 0;  // the generation that reached the finish
  };

  // The side tests over every byte a side can hold, for one setting of
  // passDoors: 1 when the wave passes.
  using TSideTable = std::array<std::uint8_t, 256>;

  template <int Side>
  bool RunSearch(const TMapCell (&cells)[Side][Side], int size, TGridCell start, TGridCell finish,
                 bool passDoors, bool passTraps, TTrackArray& route);
  template <int Side>
  void MarkWays(const TMapCell (&cells)[Side][Side], int size, const TSideTable& sides,
                bool passDoors, bool passTraps);
  TWaveEnd SpreadWave(int size, TGridCell start, TGridCell finish);
  template <int Side>
  bool RunExplore(const TMapCell (&cells)[Side][Side], int size, TGridCell start,
                  const TSideTable& sides, bool passDoors, bool passTraps, TTrackArray& route);
  template <int Side>
  void MarkGoals(const TMapCell (&cells)[Side][Side], int size, bool passTraps);
  int SpreadToGoal(int size, TGridCell start);  // the goal's grid index, or -1
  // The walk back from the grid index reached to the start.
  void WalkBackTheWave(int goal, TTrackArray& route);
  static const TSideTable& SideTable(bool passDoors);

  void ResetWave(int size);
  int WaveIndex(int x, int y) const { return x * WaveStride + y; }

  int WaveStride = 0;               // the stored side of the searched map + 2
  std::vector<std::int32_t> Wave;   // column-major, framed by kWaveOutside
  std::vector<std::uint8_t> Ways;   // the same shape: bits of the sides the wave and the walk pass
  std::vector<std::uint8_t> Goals;  // the same shape: 1 where exploring may end
  std::vector<std::uint16_t> Queue;
};

}  // namespace kronvel

/*
 * Finds out why a route search failed by repeating it with obstacles lifted: first traps, then
 * doors, then both. The first search that succeeds names what stands in the way. If none does, the
 * levels the last wave reached are set against the levels wanted, which gives the missing stair
 * or, if every wanted level was reached, an unexplored part. The searches share the caller's
 * scratch finder, so ReachedLevels has to be asked right after the loosest one.
 */
#include "route/LevelNoRoute.h"

#include <cstdlib>
#include <limits>

#include "map/MapEditing.h"

namespace kronvel {
namespace {

bool OnMap(const TMapStore& store, TLevelCell cell) {
  // A forest has the one level 0, whatever level the cell names.
  const int level = store.MapKind == mkForest ? 0 : cell.Level;
  return IsMapCell(store.MapKind, cell.X, cell.Y) && level >= 0 &&
         level < TMapStore::LevelCount(store.MapKind);
}

// The levels holding a known exit other than the start, as bits.
unsigned ExitLevels(const TMapStore& store, TLevelCell start) {
  const TMapKind kind = store.MapKind;
  const int map = store.SelectedIndex(kind);
  const int size = TMapStore::MapSize(kind);
  // Exits on levels 0 and 3 give binary 1001, which is 9.
  unsigned levels = 0;
  for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        const bool isStart = level == start.Level && x == start.X && y == start.Y;
        if (!isStart && store.CellAt(kind, map, level, x, y).Exit != 0)
          levels |= 1u << level;
      }
    }
  }
  return levels;
}

// The stair missing between the levels reached and the nearest level the
// route must get to; on a tie, the one down.
TLevelNoRouteReason MissingStair(TLevelRouteFinder::TLevelSpan reached, unsigned targets) {
  int best = -1;
  for (int level = 0; level < kLevelCount; ++level) {
    if ((targets >> level & 1u) == 0 || reached.Holds(level))
      continue;
    // Highest is the smallest level number reached and Lowest the largest. With levels 1 to 2
    // reached and targets 0 and 3, both gaps are 1 and the larger number 3 wins, so the answer is
    // the stair from 2 to 3.
    const int gap = level < reached.Highest ? reached.Highest - level : level - reached.Lowest;
    const int bestGap = best < 0                 ? std::numeric_limits<int>::max()
                        : best < reached.Highest ? reached.Highest - best
                                                 : best - reached.Lowest;
    if (gap < bestGap || (gap == bestGap && level > best))
      best = level;
  }
  // Every target level was reached, so no stair is missing.
  if (best < 0)
    return {lnUnexplored};
  if (best > reached.Lowest)
    return {lnNoStair, reached.Lowest, reached.Lowest + 1};
  return {lnNoStair, reached.Highest, reached.Highest - 1};
}

}  // namespace

TLevelNoRouteReason ExplainNoLevelRoute(TLevelRouteFinder& scratch, const TMapStore& store,
                                        const TLevelRouteQuestion& question) {
  TLevelCell start = question.Start;
  if (!OnMap(store, start))
    return {lnNoStart};
  // ExitLevels compares the start's level, so without this an exit at the start of a forest route
  // could count as a target.
  if (store.MapKind == mkForest)
    start.Level = 0;
  if (!question.ToExit && !OnMap(store, question.Finish))
    return {lnNoFinish};
  const unsigned exitLevels = question.ToExit ? ExitLevels(store, start) : 0;
  if (question.ToExit && exitLevels == 0)
    return {lnNoExit};
  TLevelRoute route;
  const auto found = [&](bool relaxDoors, bool relaxTraps) {
    TLevelSearchOptions options;
    options.PassDoors = question.IgnoreDoors || relaxDoors;
    options.PassTraps = !question.AvoidTraps || relaxTraps;
    // Relaxing the doors also drops the door options, so that no single door setting limits the
    // search.
    options.Doors = relaxDoors ? nullptr : question.Doors;
    return question.ToExit ? scratch.FindExit(store, start, options, route)
                           : scratch.FindRoute(store, start, question.Finish, options, route);
  };
  // Doors are already all passed when ignored without door options.
  const bool doorsRelaxed = question.IgnoreDoors && question.Doors == nullptr;
  const bool trapsRelaxed = !question.AvoidTraps;
  if (found(false, false))
    return {lnFound};
  // Traps go first: where lifting either would do, the traps are named.
  if (!trapsRelaxed && found(false, true))
    return {lnBehindTraps};
  if (!doorsRelaxed && found(true, false))
    return {lnBehindDoors};
  // With one of the two already relaxed by the question, an earlier search was the loosest there
  // is.
  if (!trapsRelaxed && !doorsRelaxed && found(true, true))
    return {lnBehindTrapsAndDoors};
  // The last search run passed both: its wave shows the levels reachable at all.
  const int finishLevel = store.MapKind == mkForest ? 0 : question.Finish.Level;
  const unsigned targets = question.ToExit ? exitLevels : 1u << finishLevel;
  return MissingStair(scratch.ReachedLevels(), targets);
}

TNothingToExploreReason ExplainNothingToExploreOnAnyLevel(TLevelRouteFinder& scratch,
                                                          const TMapStore& store,
                                                          const TExploreQuestion& question) {
  const TLevelCell start{question.Level, question.Start.X, question.Start.Y};
  TLevelRoute route;
  // Traps follow the argument alone here, while doors still pass if the question ignores them.
  const auto found = [&](bool everyDoor, bool passTraps) {
    TLevelSearchOptions options;
    options.PassDoors = everyDoor || question.IgnoreDoors;
    options.PassTraps = passTraps;
    options.Doors = everyDoor ? nullptr : &question.Doors;
    return scratch.FindNearestUnknown(store, start, options, route);
  };
  return NothingToExploreReasonOf(question.AvoidTraps, question.IgnoreDoors, found);
}

}  // namespace kronvel

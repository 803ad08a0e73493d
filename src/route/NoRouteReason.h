#pragma once

#include <cstdint>

#include "map/TMapStore.h"
#include "route/TRouteFinder.h"

namespace kronvel {

// What would have found a route the search did not find.
enum TNoRouteReason : std::uint8_t {
  nrFound,                 // the search with the options as set finds one
  nrNoStart,               // the start is not set or off the map
  nrNoFinish,              // the finish is not set or off the map
  nrThroughTraps,          // found when traps are passed ("Обходить ловушки" off)
  nrThroughDoors,          // found when every door is passed ("Игнор дверей" on)
  nrThroughTrapsAndDoors,  // found only with both options relaxed
  nrUnexplored,            // not even then: the known cells hold no way
};

// One route search as the route menus ask for it.
struct TRouteQuestion {
  TGridCell Start;
  TGridCell Finish;
  std::int32_t Level = 0;  // the level searched on labyrinths and castles
  bool AvoidTraps = true;
  bool IgnoreDoors = true;
};

// Runs the search with the options as asked and, when it finds nothing, once
// more with each option relaxed that is not relaxed yet, traps first, on the
// active map of the store. The scratch finder's route and grid are reused.
TNoRouteReason ExplainNoRoute(TRouteFinder& scratch, const TMapStore& store,
                              const TRouteQuestion& question);

// What would have found a cell to explore when exploring found none.
enum TNothingToExploreReason : std::uint8_t {
  exFound,               // the search with the options as set finds one
  exNothingLeft,         // not even with traps and every door passed
  exBehindTraps,         // found when traps are passed ("Обходить ловушки" off)
  exBehindIgnoredDoors,  // found when doors are passed ("Игнор дверей" on)
  exBehindUncheckedDoors,  // found when doors not checked in "Проходить через" are passed
  exBehindTrapsAndDoors,  // found only with traps and every door passed
};

// One exploring as the walk menus ask for it: from the player's cell, with
// the door boxes of the settings page.
struct TExploreQuestion {
  TGridCell Start;
  std::int32_t Level = 0;
  bool AvoidTraps = true;
  bool IgnoreDoors = true;
  TDoorOptions Doors;
};

// The reason given by an exploring search `found(everyDoor, passTraps)` run
// as asked and, when it finds nothing, with traps passed, then with every
// door passed, then with both.
template <typename TFound>
TNothingToExploreReason NothingToExploreReasonOf(bool avoidTraps, bool ignoreDoors, TFound found) {
  const bool traps = !avoidTraps;
  if (found(false, traps))
    return exFound;
  if (!traps && found(false, true))
    return exBehindTraps;
  if (found(true, traps))
    return ignoreDoors ? exBehindUncheckedDoors : exBehindIgnoredDoors;
  if (!traps && found(true, true))
    return exBehindTrapsAndDoors;
  return exNothingLeft;
}

// Runs the nearest-unknown search as asked and, when it finds nothing, with
// traps passed, then with every door passed, then with both.
TNothingToExploreReason ExplainNothingToExplore(TRouteFinder& scratch, const TMapStore& store,
                                                const TExploreQuestion& question);

}  // namespace kronvel

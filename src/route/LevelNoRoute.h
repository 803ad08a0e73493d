#pragma once

#include <cstdint>

#include "map/TMapStore.h"
#include "route/NoRouteReason.h"
#include "route/TLevelRouteFinder.h"

namespace kronvel {

// What is missing when no route across levels is found.
enum TLevelNoRoute : std::uint8_t {
  lnFound,                // the search with the options as set finds one
  lnNoStart,              // the start is not set or off the map
  lnNoFinish,             // the finish is not set or off the map
  lnNoExit,               // no exit is known on the map but the start's own
  lnBehindTraps,          // found when traps are passed ("Обходить ловушки" off)
  lnBehindDoors,          // found when every door is passed
  lnBehindTrapsAndDoors,  // found only with both relaxed
  lnNoStair,              // no known stair from FromLevel to ToLevel
  lnUnexplored,           // the finish's level is reached, its known cells hold no way
};

struct TLevelNoRouteReason {
  TLevelNoRoute Reason = lnFound;
  std::int32_t FromLevel = 0;  // with lnNoStair: the last level reached
  std::int32_t ToLevel = 0;    // and the next one toward the finish

  friend bool operator==(const TLevelNoRouteReason&, const TLevelNoRouteReason&) = default;
};

// One search across levels as the route commands ask for it: to a cell, or
// with ToExit to the nearest known exit. Doors, when not ignored, pass only
// as the door options allow (none given: only passages pass).
struct TLevelRouteQuestion {
  TLevelCell Start;
  TLevelCell Finish;
  bool ToExit = false;
  bool AvoidTraps = true;
  bool IgnoreDoors = true;
  const TDoorOptions* Doors = nullptr;
};

// Runs the search as asked and, when it finds nothing, again with traps
// passed, with every door passed, and with both. When even that finds
// nothing, the levels its wave reached tell the stair that is missing: the
// finish (or, to an exit, the nearest level with a known exit) lies beyond
// them; else the finish's own level lacks known cells.
TLevelNoRouteReason ExplainNoLevelRoute(TLevelRouteFinder& scratch, const TMapStore& store,
                                        const TLevelRouteQuestion& question);

// What would have found a cell to explore on any level the known stairs
// lead to from the player's cell (Start on Level), when exploring every
// level found none: the search for the nearest unknown side across levels
// as asked, then with traps passed, with every door passed, and with both,
// as ExplainNothingToExplore does on one level.
TNothingToExploreReason ExplainNothingToExploreOnAnyLevel(TLevelRouteFinder& scratch,
                                                          const TMapStore& store,
                                                          const TExploreQuestion& question);

}  // namespace kronvel

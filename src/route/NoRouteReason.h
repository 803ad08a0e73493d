#pragma once

#include <cstdint>
#include <string>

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

// The text of the "no route" box: the base text and what would find one.
std::string NoRouteMessage(TNoRouteReason reason);

}  // namespace kronvel

#pragma once

#include <cstdint>
#include <optional>

#include "demogame/TDemoWorld.h"
#include "route/TRouteFinder.h"
#include "route/TTrackArray.h"

namespace kronvel::test {

// Routes over level 0 of the demo world's first labyrinth as the window's
// route finder finds them once the window knows that level: doors passed,
// traps avoided. Only routes the game lets the player walk are given: no
// locked door on the way and no trap in a cell stepped into.

// A world whose entrance opens onto a large part of level 0 without locked
// doors, with a mob a few steps away, and the length of route it has there.
constexpr std::uint32_t kLongRouteSeed = 10;
constexpr int kLongRouteSteps = 30;

// The truth of level 0 of the first labyrinth, put into the store's cells.
void KnowFirstLevel(TMapStore& store, const demogame::TDemoWorld& world);

// The side a step from route point `from` to the next point `to` crosses.
TWallKind SideOfStep(const demogame::TDemoWorld& world, const TTrackPoint& from,
                     const TTrackPoint& to);
bool IsDoor(TWallKind side);

// The shortest walkable route from start of at least minimumSteps steps
// that crosses a door.
std::optional<TTrackArray> RouteThroughADoor(const demogame::TDemoWorld& world, TGridCell start,
                                             int minimumSteps);

// The shortest walkable route from start to a cell with a mob.
std::optional<TTrackArray> RouteToNearestMob(const demogame::TDemoWorld& world, TGridCell start);

// The point of the route the player stands on before its first door.
std::optional<TTrackPoint> BeforeFirstDoor(const demogame::TDemoWorld& world,
                                           const TTrackArray& route);

}  // namespace kronvel::test

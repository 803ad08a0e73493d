/*
 * Names the option that keeps a route or exploring search from succeeding, by rerunning the
 * caller's finder with fewer restrictions until one run finds something.
 */
#include "route/NoRouteReason.h"

#include "map/MapEditing.h"

namespace kronvel {
namespace {

bool OnMap(const TMapStore& store, TGridCell cell) {
  return IsMapCell(store.MapKind, cell.X, cell.Y);
}

}  // namespace

TNoRouteReason ExplainNoRoute(TRouteFinder& scratch, const TMapStore& store,
                              const TRouteQuestion& question) {
  if (!OnMap(store, question.Start))
    return nrNoStart;
  if (!OnMap(store, question.Finish))
    return nrNoFinish;
  // The level is set on the finder itself, so it must be in place before the first run.
  scratch.TrackLevel = question.Level;
  const auto found = [&](bool passDoors, bool passTraps) {
    return scratch
        .FindTrack(store, question.Start, question.Finish, passDoors, passTraps, scratch.Track,
                   false)
        .Found;
  };
  const bool doors = question.IgnoreDoors;
  const bool traps = !question.AvoidTraps;
  if (found(doors, traps))
    return nrFound;
  // A relaxation already in force is skipped, as it would repeat the search that just failed. With
  // AvoidTraps and IgnoreDoors both true, only found(true, false) and found(true, true) run.
  if (!traps && found(doors, true))
    return nrThroughTraps;
  if (!doors && found(true, traps))
    return nrThroughDoors;
  if (!traps && !doors && found(true, true))
    return nrThroughTrapsAndDoors;
  return nrUnexplored;
}

TNothingToExploreReason ExplainNothingToExplore(TRouteFinder& scratch, const TMapStore& store,
                                                const TExploreQuestion& question) {
  scratch.TrackLevel = question.Level;
  // Doors as asked pass only where a step may go; every door passes anywhere.
  const auto found = [&](bool everyDoor, bool passTraps) {
    const bool passDoors = everyDoor || question.IgnoreDoors;
    // A null pointer lifts the check boxes, while IgnoreDoors alone still hands them to the
    // search.
    const TDoorOptions* doors = everyDoor ? nullptr : &question.Doors;
    return scratch
        .FindNearestUnknown(store, question.Start, passDoors, passTraps, scratch.Track, doors)
        .Found;
  };
  return NothingToExploreReasonOf(question.AvoidTraps, question.IgnoreDoors, found);
}

}  // namespace kronvel

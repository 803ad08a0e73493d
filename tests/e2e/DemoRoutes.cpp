/*
 * Finds routes over level 0 of the demo labyrinth by trying every cell as the target. The level is
 * first copied from the world into a map store, which the route finder searches; each route found
 * is then checked against the world itself and against the caller's condition. Route points run
 * from the target back to the start, so the loops over a route count down from the last index.
 */
#include "DemoRoutes.h"

#include <functional>
#include <memory>

namespace kronvel::test {
namespace {

using demogame::TCellPlace;
using demogame::TDemoWorld;

TCellPlace PlaceOf(const TTrackPoint& point) {
  return {mkLabyrinth, 0, 0, point.X, point.Y};
}

// Every step passable in the game, no trap in a cell stepped into.
bool Walkable(const TDemoWorld& world, const TTrackArray& route) {
  for (std::size_t i = route.Points.size() - 1; i > 0; --i) {
    if (!demogame::IsPassable(SideOfStep(world, route.Points[i], route.Points[i - 1])) ||
        world.CellAt(PlaceOf(route.Points[i - 1])).Trap != 0) {
      return false;
    }
  }
  return true;
}

bool CrossesADoor(const TDemoWorld& world, const TTrackArray& route) {
  return BeforeFirstDoor(world, route).has_value();
}

// The shortest walkable route from start to a cell that `wanted` takes.
std::optional<TTrackArray> Shortest(const TDemoWorld& world, TGridCell start,
                                    const std::function<bool(const TTrackArray&)>& wanted) {
  const std::unique_ptr<TMapStore> store = TMapStore::Create();
  KnowFirstLevel(*store, world);
  TRouteFinder finder;
  TTrackArray route;
  std::optional<TTrackArray> best;
  const int size = TMapStore::MapSize(mkLabyrinth);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      // Only a strictly shorter route replaces the best one, so among equals the lowest X wins,
      // then the lowest Y. The cheap length test comes before the walk along the route.
      if (finder.FindTrack(*store, start, {x, y}, true, false, route, false).Found &&
          (!best || route.Count < best->Count) && Walkable(world, route) && wanted(route)) {
        best = route;
      }
    }
  }
  return best;
}

}  // namespace

void KnowFirstLevel(TMapStore& store, const TDemoWorld& world) {
  const int size = TMapStore::MapSize(mkLabyrinth);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y)
      store.CellAt(mkLabyrinth, 0, 0, x, y) = world.CellAt({mkLabyrinth, 0, 0, x, y});
  }
}

TWallKind SideOfStep(const TDemoWorld& world, const TTrackPoint& from, const TTrackPoint& to) {
  const TMapCell& cell = world.CellAt(PlaceOf(from));
  if (to.X > from.X)
    return cell.Right;
  if (to.X < from.X)
    return cell.Left;
  // X is equal here, so Y decides; it grows downwards.
  return to.Y > from.Y ? cell.Bottom : cell.Top;
}

bool IsDoor(TWallKind side) {
  return side != wkPassage && side != wkWall && side != wkUnknown;
}

std::optional<TTrackArray> RouteThroughADoor(const TDemoWorld& world, TGridCell start,
                                             int minimumSteps) {
  return Shortest(world, start, [&](const TTrackArray& route) {
    // Count includes the starting point, so 30 steps need a Count of 31.
    return route.Count - 1 >= minimumSteps && CrossesADoor(world, route);
  });
}

std::optional<TTrackArray> RouteToNearestMob(const TDemoWorld& world, TGridCell start) {
  return Shortest(world, start, [&](const TTrackArray& route) {
    // The front point is the target. A Count of 1 would mean a mob in the starting cell, with no
    // step to take.
    return route.Count > 1 && !world.MobsAt(PlaceOf(route.Points.front())).empty();
  });
}

std::optional<TTrackPoint> BeforeFirstDoor(const TDemoWorld& world, const TTrackArray& route) {
  for (std::size_t i = route.Points.size() - 1; i > 0; --i) {
    if (IsDoor(SideOfStep(world, route.Points[i], route.Points[i - 1])))
      return route.Points[i];
  }
  return std::nullopt;
}

}  // namespace kronvel::test

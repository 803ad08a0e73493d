/*
 * Plans walks through the demo labyrinth as lists of steps, working only on the world's data.
 * TPlanner keeps the current place, the cells already stood on and the steps so far; each search
 * starts where the last one ended, so the order of the goals shapes the walk. PlanDemoWalk strings
 * together a fixed series of goals and throws if one cannot be reached, while PlanExploration
 * visits new cells until it has enough or none is left.
 */
#include "DemoWalk.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

namespace kronvel::test {
namespace {

using demogame::TCellPlace;
using demogame::TDemoWorld;

struct TMove {
  TFollowDirect Direction;
  int Dx, Dy;
};
// Follow picks entries by position, so the order up, down, left, right must stay. It also decides
// which of two equally near cells is found first.
constexpr TMove kMoves[] = {{fdUp, 0, -1}, {fdDown, 0, 1}, {fdLeft, -1, 0}, {fdRight, 1, 0}};

TWallKind SideOf(const TMapCell& cell, TFollowDirect direction) {
  switch (direction) {
    case fdUp:
      return cell.Top;
    case fdDown:
      return cell.Bottom;
    case fdLeft:
      return cell.Left;
    case fdRight:
      return cell.Right;
  }
  // A direction outside the four counts as a wall, so no step is planned through it.
  return wkWall;
}

using TKey = std::tuple<int, int>;
// Leaves out the level, which is enough within one search because moves never change it. Stood
// puts the level in front, so the same X and Y on two levels count as two cells.
TKey KeyOf(const TCellPlace& place) {
  return {place.X, place.Y};
}

bool HasChest(const TDemoWorld& world, const TCellPlace& place) {
  for (int loot : world.LootAt(place)) {
    if (world.Loot()[static_cast<std::size_t>(loot)].Text.find("Сундук") != std::string::npos)
      return true;
  }
  return false;
}

class TPlanner {
 public:
  explicit TPlanner(const TDemoWorld& world) : World(world), At(world.Entrance(mkLabyrinth, 0)) {
    // The entrance counts as stood on, so it is never taken for a new cell.
    Stood.insert(std::tuple_cat(std::make_tuple(At.Level), KeyOf(At)));
  }

  // Walks the shortest way to the nearest cell that `goal` accepts (the
  // door flag: reached across a door); false when there is none.
  bool WalkTo(const std::function<bool(const TCellPlace&, bool viaDoor)>& goal) {
    // Breadth-first search: cells are reached in order of distance, so the first one accepted is
    // the nearest. For each cell the map keeps the cell it was reached from and the direction
    // taken. Traps don't block the way.
    std::map<TKey, std::pair<TKey, TFollowDirect>> cameFrom;
    std::deque<TCellPlace> queue{At};
    // The current cell is marked as seen from the start, so it is never offered to the goal and a
    // successful call adds at least one arrow.
    std::set<TKey> seen{KeyOf(At)};
    while (!queue.empty()) {
      const TCellPlace place = queue.front();
      queue.pop_front();
      for (const TMove& move : kMoves) {
        const TWallKind side = SideOf(World.CellAt(place), move.Direction);
        TCellPlace next = place;
        next.X += move.Dx;
        next.Y += move.Dy;
        if (!demogame::IsPassable(side) || seen.count(KeyOf(next)) != 0)
          continue;
        // Marked when first reached, so each cell is offered once, with the door flag of the side
        // that reached it first.
        seen.insert(KeyOf(next));
        cameFrom[KeyOf(next)] = {KeyOf(place), move.Direction};
        if (goal(next, side != wkPassage)) {
          Follow(cameFrom, next);
          return true;
        }
        queue.push_back(next);
      }
    }
    return false;
  }

  // Records a bump into the first wall found around the current cell; the place stays the same and
  // the arrow count doesn't grow.
  void IntoWall() {
    for (const TMove& move : kMoves) {
      if (SideOf(World.CellAt(At), move.Direction) == wkWall) {
        Steps.push_back({TWalkStep::wsIntoWall, move.Direction, At, {}, false});
        return;
      }
    }
    throw std::runtime_error("the entrance has no wall");
  }

  // Adds one step for each item in the cell. The world is left unchanged, so the same loot would
  // be planned again on a second call.
  void PickUpAll() {
    for (int loot : World.LootAt(At))
      Steps.push_back({TWalkStep::wsPickUp, fdUp, At,
                       World.Loot()[static_cast<std::size_t>(loot)].Text, false});
  }

  // X and Y stay the same and only the level grows, so the caller must first walk to a cell with a
  // way down. The step carries the place on the new level.
  void Descend() {
    At.Level += 1;
    Steps.push_back({TWalkStep::wsDescend, fdUp, At, {}, false});
    Stood.insert(std::tuple_cat(std::make_tuple(At.Level), KeyOf(At)));
  }

  bool StoodOn(const TCellPlace& place) const {
    return Stood.count(std::tuple_cat(std::make_tuple(place.Level), KeyOf(place))) != 0;
  }

  int Arrows() const { return ArrowCount; }
  int CellsStoodOn() const { return static_cast<int>(Stood.size()); }
  const TCellPlace& Place() const { return At; }
  std::vector<TWalkStep> Steps;

 private:
  void Follow(const std::map<TKey, std::pair<TKey, TFollowDirect>>& cameFrom,
              const TCellPlace& target) {
    std::vector<TFollowDirect> directions;
    // Goes back from the target to the current cell and puts each direction in front, which turns
    // the path into walking order. At must not move until this is done, since it ends the loop.
    for (TKey key = KeyOf(target); key != KeyOf(At);) {
      const auto& [previous, direction] = cameFrom.at(key);
      directions.insert(directions.begin(), direction);
      key = previous;
    }
    for (const TFollowDirect direction : directions) {
      const TMove& move = kMoves[direction == fdUp     ? 0
                                 : direction == fdDown ? 1
                                 : direction == fdLeft ? 2
                                                       : 3];
      // Read before At moves, because the side belongs to the cell being left; the step then
      // stores the cell arrived at.
      const bool door = SideOf(World.CellAt(At), direction) != wkPassage;
      At.X += move.Dx;
      At.Y += move.Dy;
      Steps.push_back({TWalkStep::wsArrow, direction, At, {}, door});
      Stood.insert(std::tuple_cat(std::make_tuple(At.Level), KeyOf(At)));
      ++ArrowCount;
    }
  }

  const TDemoWorld& World;
  TCellPlace At;
  std::set<std::tuple<int, int, int>> Stood;
  int ArrowCount = 0;
};

void Require(bool found, const char* what) {
  if (!found)
    throw std::runtime_error(std::string("the demo labyrinth has no reachable ") + what);
}

}  // namespace

std::vector<TWalkStep> PlanDemoWalk(const TDemoWorld& world, int minimumArrows) {
  TPlanner plan(world);
  plan.IntoWall();
  for (int cell = 0; cell < 2; ++cell) {
    Require(plan.WalkTo([&](const TCellPlace& place, bool) {
      // Planning doesn't remove loot from the world, so without the StoodOn test the second round
      // could return to the first cell.
      return !world.LootAt(place).empty() && !HasChest(world, place) && !plan.StoodOn(place);
    }),
            "loot");
    plan.PickUpAll();
  }
  Require(plan.WalkTo([](const TCellPlace&, bool viaDoor) { return viaDoor; }), "door");
  Require(plan.WalkTo([&](const TCellPlace& place, bool) { return world.CellAt(place).Trap != 0; }),
          "trap");
  // Each round adds at least one arrow, so the loop ends; a longer way to the next new cell can
  // take the count past the minimum.
  while (plan.Arrows() < minimumArrows) {
    Require(plan.WalkTo([&](const TCellPlace& place, bool) { return !plan.StoodOn(place); }),
            "new cell");
  }
  Require(
      plan.WalkTo([&](const TCellPlace& place, bool) { return world.CellAt(place).WayDown != 0; }),
      "descent");
  plan.Descend();
  // Four new cells, which can take more than four arrows when the way leads back over known ones.
  for (int step = 0; step < 4; ++step) {
    Require(plan.WalkTo([&](const TCellPlace& place, bool) { return !plan.StoodOn(place); }),
            "cell below");
  }
  return plan.Steps;
}

std::vector<TWalkStep> PlanExploration(const TDemoWorld& world, int cells) {
  TPlanner plan(world);
  // Each walk adds exactly one new cell, as nearer ones were already stood on. The entrance is
  // counted, so 3 cells take two walks. When no new cell can be reached, the plan ends early
  // without an error.
  while (plan.CellsStoodOn() < cells &&
         plan.WalkTo([&](const TCellPlace& place, bool) { return !plan.StoodOn(place); })) {
  }
  return plan.Steps;
}

}  // namespace kronvel::test

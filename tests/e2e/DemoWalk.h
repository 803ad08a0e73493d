#pragma once

#include <string>
#include <vector>

#include "demogame/TDemoWorld.h"
#include "route/MoveCommands.h"

namespace kronvel::test {

// One thing the walk does on the keyboard.
struct TWalkStep {
  enum TKind { wsArrow, wsIntoWall, wsDescend, wsPickUp };
  TKind Kind = wsArrow;
  TFollowDirect Direction = fdUp;  // arrows and steps into a wall
  demogame::TCellPlace After;      // where the player stands afterwards
  std::string LootText;            // what a pick-up takes
  bool ThroughDoor = false;        // an arrow step across an open door
};

// A walk through the demo world's first labyrinth, planned from its truth:
// from the entrance into a wall once, to two cells of loot (everything there
// picked up), across a door, onto a trap, on to cells not stood on until at
// least `minimumArrows` arrow steps were made, down the nearest descent and a
// few steps on the level below. Only passages and doors that open are
// crossed.
std::vector<TWalkStep> PlanDemoWalk(const demogame::TDemoWorld& world, int minimumArrows);

// Arrow steps from the entrance of the first labyrinth, always to the
// nearest cell not stood on, until `cells` cells of level 0 were stood on.
std::vector<TWalkStep> PlanExploration(const demogame::TDemoWorld& world, int cells);

}  // namespace kronvel::test

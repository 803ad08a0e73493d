#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "route/MoveCommands.h"
#include "route/TLevelRouteFinder.h"
#include "route/TTrackArray.h"

namespace kronvel {

// Why a walk along a route ended; wsNone while it goes on.
enum TWalkStop : std::uint8_t {
  wsNone,
  wsPositionDiffers,  // the page put the player elsewhere than the step predicted
  wsFight,            // a fight started during the walk
  wsWall,             // the next side is a wall
  wsDoorRefused,      // the next side is a closed door or one not allowed to pass
  wsTrap,             // the next cell holds a known trap and traps are avoided
  wsNotMazePage,      // the page read is not a maze page
  wsOtherLevel,       // the route lies on another level than the player
  wsNoPage,           // no page arrived within the time limit
  wsRouteEnded,       // the player stands on the finish
  wsUserStopped,      // a key, a click on the map or Esc
  wsLootOrMob,        // the cell reached holds loot or a mob: the player decides
  wsNoRoute,          // the route has no step to make
  wsStairLevel,       // the page after a stair shows another level than the stair leads to
};

// What happened since the last decision.
enum TWalkEvent : std::uint8_t {
  weStart,     // the walk is asked for; the player's position is the one stored
  wePageRead,  // a page was read and stored
  weFight,     // the fight frame completed
  weTimeout,   // the time limit passed without a page
  weUserStop,  // the player pressed a key, clicked the map or pressed Esc
};

struct TWalkOptions {
  TDoorOptions Doors;
  bool AvoidTraps = true;  // "Обходить ловушки"
  // Exploring: a cell reached whose page shows loot or a mob the map did not
  // hold for it before the step ends the walk.
  bool StopOnLootOrMob = false;
};

// The loot and mob texts the map holds for a cell; empty where none.
struct TSeenTexts {
  std::string Loot;
  std::string Mob;
};

// The texts of cell (x, y) of the active map at the player's level.
TSeenTexts SeenTextsAt(const TMapStore& store, int x, int y);

struct TWalkInput {
  TWalkEvent Event = weStart;
  bool MazePage = true;        // the page read shows the maze
  std::int32_t StepsDone = 0;  // steps made and confirmed so far
  TWalkOptions Options;
  TSeenTexts Seen;  // what the map held for the cell reached, before its page
};

// The next thing to do: a step (Move, toward Expected) or a stop with its
// reason. Step counts from 1; Total is the route's number of steps.
struct TWalkDecision {
  TWalkStop Stop = wsNone;
  TMoveOutcome Move;
  TFollowDirect Direction = fdUp;
  std::int32_t Step = 0;
  std::int32_t Total = 0;
  std::int32_t ExpectedX = 0;
  std::int32_t ExpectedY = 0;
  // A stair step: the way taken and the levels it leads from and to; the
  // same level twice for a side step.
  TStairStep Stair = ssNone;
  std::int32_t FromLevel = 0;
  std::int32_t ToLevel = 0;
};

// The number of steps of a route: one fewer than its points.
std::int32_t RouteSteps(const TTrackArray& route);

// Decides, after an event, whether the walk along the route (finish first,
// start last) goes on and with which step. A step is only chosen when the
// page read confirmed the cell the previous step predicted.
TWalkDecision DecideWalkStep(const TTrackArray& route, const TMapStore& store,
                             const TWalkInput& input);

// The same along a route across levels: a side step as above; a stair step
// runs the stair's own command (goTo(5) up, goTo(6) down, never the command
// that would also take an exit on the cell) and moves the shown level with
// the player. The page after a stair must show the level it leads to.
TWalkDecision DecideLevelWalkStep(const TLevelRoute& route, const TMapStore& store,
                                  const TWalkInput& input);

// A route of one level as a route across levels with no stair.
TLevelRoute LevelRouteOf(const TTrackArray& route);

// A door on a route that the step permissions refuse: the walk along the
// route would stop in front of it, on cell From, before step Step.
struct TRouteDoorAhead {
  std::int32_t Step = 0;
  TTrackPoint From;
  TWallKind Door = wkPassage;
};

// The first door on the route, from its start, that a step may not pass on
// the map as it stands; none when every door on it may be passed. The route
// search with doors ignored passes every door, the steps only the checked
// ones, so a found route can end in front of a door.
std::optional<TRouteDoorAhead> FirstRefusedDoor(const TTrackArray& route, const TMapStore& store,
                                                const TDoorOptions& doors);

}  // namespace kronvel

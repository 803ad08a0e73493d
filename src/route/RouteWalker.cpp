/*
 * Decides a walk one step at a time and keeps no state between calls: the caller brings the event
 * and the count of confirmed steps, the store brings the player's position. A decision first
 * handles the events that end the walk, then checks the player against the route, then builds the
 * next command and last looks at the cell it enters. Routes of one level are converted and take
 * the same path. Separately, a whole route can be scanned ahead for the first door a step would
 * refuse.
 */
#include "route/RouteWalker.h"

#include <cstdlib>

namespace kronvel {
namespace {

TWalkDecision Stopped(TWalkDecision decision, TWalkStop stop) {
  decision.Stop = stop;
  // A move may already be built when a trap or a broken stair stops the walk; clearing it leaves
  // the caller nothing to run.
  decision.Move = {};
  return decision;
}

// The route point after stepsDone steps from the start.
const TTrackPoint& PointAfter(const TTrackArray& route, std::int32_t stepsDone) {
  // Points run from finish to start: of 5 points, 0 steps done gives index 4 and 4 steps done
  // gives index 0. The index is not checked, so stepsDone must stay within 0 and size - 1.
  return route.Points[route.Points.size() - 1 - static_cast<std::size_t>(stepsDone)];
}
const TLevelPoint& PointAfter(const TLevelRoute& route, std::int32_t stepsDone) {
  return route.Points[route.Points.size() - 1 - static_cast<std::size_t>(stepsDone)];
}

// The direction from one side neighbour to the next; false when they are
// not side neighbours.
template <typename TPoint>
bool DirectionBetween(const TPoint& from, const TPoint& to, TFollowDirect& direction) {
  const int dx = int{to.X} - int{from.X};
  const int dy = int{to.Y} - int{from.Y};
  if (std::abs(dx) + std::abs(dy) != 1)
    return false;
  // Only one of dx and dy is nonzero here. Y grows downward: from (3, 4) to (3, 5) dy is 1, which
  // gives fdDown.
  direction = dx < 0 ? fdLeft : dx > 0 ? fdRight : dy < 0 ? fdUp : fdDown;
  return true;
}

// Loot or a mob on the player's cell that the map did not hold for it
// before: the start cell's mob, or loot seen on an earlier pass, is no news.
bool HoldsNewLootOrMob(const TPlayerState& player, const TSeenTexts& seen) {
  // A changed text counts as new even where the cell held another before; a text that vanished
  // does not.
  const bool newLoot = !player.Loot.Text.empty() && player.Loot.Text != seen.Loot;
  const bool newMob = player.Mob && !player.Mob->Text.empty() && player.Mob->Text != seen.Mob;
  return newLoot || newMob;
}

// The checks of the cell the player stands on after a page or at the start.
TWalkStop CheckPlayer(const TLevelRoute& route, const TMapStore& store, const TWalkInput& input,
                      const TPlayerState& player) {
  const TLevelPoint& expected = PointAfter(route, input.StepsDone);
  const int level = store.MapKind == mkForest ? 0 : store.PlayerLevel;
  if (!input.MazePage)
    return wsNotMazePage;
  if (expected.Level != level && store.MapKind != mkForest) {
    // StepsDone already counts the stair step when its page is checked, so the stair is on the
    // point one step back.
    const bool afterStair = input.Event == wePageRead && input.StepsDone > 0 &&
                            PointAfter(route, input.StepsDone - 1).Stair != ssNone;
    return afterStair ? wsStairLevel : wsOtherLevel;
  }
  if (player.PositionKnown != 1 || player.PlayerX != expected.X || player.PlayerY != expected.Y ||
      !player.Cell) {
    return wsPositionDiffers;
  }
  // This must come before the caller looks up the next point, which does not exist at the finish.
  // It also makes the finish win over new loot there.
  if (input.StepsDone == route.Steps())
    return wsRouteEnded;
  if (input.StepsDone > 0 && input.Options.StopOnLootOrMob && HoldsNewLootOrMob(player, input.Seen))
    return wsLootOrMob;
  return wsNone;
}

// The stair's own command on the player's cell, the shown level moving
// with the player; nothing when the cell shows no such stair.
TMoveOutcome StairCommand(const TPlayerState& player, TStairStep stair) {
  TMoveOutcome outcome;
  if (!player.Cell)
    return outcome;
  // The cell must still show the stair. Empty Actions tell DecideLevelWalkStep that it does not.
  if (stair == ssUp && player.Cell->WayUp != 0) {
    outcome.Actions.push_back({TMoveAction::akRunScript, MoveScript(5), 0});
    outcome.Actions.push_back({TMoveAction::akShiftShownLevel, {}, -1});
  } else if (stair == ssDown && player.Cell->WayDown != 0) {
    outcome.Actions.push_back({TMoveAction::akRunScript, MoveScript(6), 0});
    outcome.Actions.push_back({TMoveAction::akShiftShownLevel, {}, 1});
  }
  return outcome;
}

}  // namespace

TSeenTexts SeenTextsAt(const TMapStore& store, int x, int y) {
  const TMapKind kind = store.MapKind;
  const int level = kind == mkForest ? 0 : store.PlayerLevel;
  const int map = store.SelectedIndex(kind);
  // Empty texts make whatever is read on the cell later count as new.
  if (map < 0 || map >= TMapStore::MapCount(kind) || !TMapStore::InBounds(kind, level, x, y))
    return {};
  const TLutMob texts = store.TextsAt(kind, map, level, x, y);
  return {texts.Loot.Text, kind == mkForest ? std::string() : texts.Mob.Text};
}

std::int32_t RouteSteps(const TTrackArray& route) {
  return route.Points.empty() ? 0 : static_cast<std::int32_t>(route.Points.size()) - 1;
}

TLevelRoute LevelRouteOf(const TTrackArray& route) {
  TLevelRoute level;
  level.Points.reserve(route.Points.size());
  for (const TTrackPoint& point : route.Points) {
    // With ssNone on every point, each step takes the side-step branch.
    level.Points.push_back({point.Level, point.X, point.Y, ssNone});
  }
  return level;
}

TWalkDecision DecideWalkStep(const TTrackArray& route, const TMapStore& store,
                             const TWalkInput& input) {
  return DecideLevelWalkStep(LevelRouteOf(route), store, input);
}

TWalkDecision DecideLevelWalkStep(const TLevelRoute& route, const TMapStore& store,
                                  const TWalkInput& input) {
  TWalkDecision decision;
  decision.Total = route.Steps();
  // Set before the checks, so a stop also tells which step it prevented: with 3 steps done it is
  // 4.
  decision.Step = input.StepsDone + 1;
  switch (input.Event) {
    case weFight:
      return Stopped(decision, wsFight);
    case weTimeout:
      return Stopped(decision, wsNoPage);
    case weUserStop:
      return Stopped(decision, wsUserStopped);
    case weStart:
    case wePageRead:
      break;
  }
  // Keeps PointAfter within the route. StepsDone equal to Total is let through, so that
  // CheckPlayer can answer wsRouteEnded.
  if (decision.Total == 0 || input.StepsDone < 0 || input.StepsDone > decision.Total)
    return Stopped(decision, wsNoRoute);
  const TPlayerState player = ReadPlayerState(store);
  if (const TWalkStop stop = CheckPlayer(route, store, input, player); stop != wsNone)
    return Stopped(decision, stop);
  const TLevelPoint& from = PointAfter(route, input.StepsDone);
  const TLevelPoint& next = PointAfter(route, input.StepsDone + 1);
  decision.FromLevel = from.Level;
  decision.ToLevel = next.Level;
  if (from.Stair != ssNone) {
    decision.Move = StairCommand(player, from.Stair);
    // A stair keeps the column and row and changes the level by exactly one: ssDown from level 2
    // must lead to level 3.
    if (decision.Move.Actions.empty() || next.X != from.X || next.Y != from.Y ||
        next.Level != from.Level + (from.Stair == ssDown ? 1 : -1)) {
      return Stopped(decision, wsNoRoute);
    }
    decision.Stair = from.Stair;
  } else {
    if (next.Level != from.Level || !DirectionBetween(from, next, decision.Direction))
      return Stopped(decision, wsNoRoute);
    decision.Move = StepCommand(player, decision.Direction, input.Options.Doors);
    if (decision.Move.State == msWall)
      return Stopped(decision, wsWall);
    if (decision.Move.State == msRefused)
      return Stopped(decision, wsDoorRefused);
  }
  const int map = store.SelectedIndex(store.MapKind);
  const int level = store.MapKind == mkForest ? 0 : next.Level;
  // Tested after the move is built, so a wall or a refused door in front of a trap is reported as
  // itself. The bounds test must precede the CellAt read.
  if (input.Options.AvoidTraps && TMapStore::InBounds(store.MapKind, level, next.X, next.Y) &&
      store.CellAt(store.MapKind, map, level, next.X, next.Y).Trap != 0) {
    return Stopped(decision, wsTrap);
  }
  decision.ExpectedX = next.X;
  decision.ExpectedY = next.Y;
  return decision;
}

std::optional<TRouteDoorAhead> FirstRefusedDoor(const TTrackArray& route, const TMapStore& store,
                                                const TDoorOptions& doors) {
  const int map = store.SelectedIndex(store.MapKind);
  const std::int32_t steps = RouteSteps(route);
  for (std::int32_t done = 0; done < steps; ++done) {
    const TTrackPoint& from = PointAfter(route, done);
    TFollowDirect direction = fdUp;
    // A gap in the route or a point off the map ends the scan with no door, so an empty result
    // covers these cases too.
    if (!DirectionBetween(from, PointAfter(route, done + 1), direction))
      return std::nullopt;
    const int level = store.MapKind == mkForest ? 0 : from.Level;
    if (!TMapStore::InBounds(store.MapKind, level, from.X, from.Y))
      return std::nullopt;
    const TMapCell& cell = store.CellAt(store.MapKind, map, level, from.X, from.Y);
    const TWallKind side = direction == fdUp     ? cell.Top
                           : direction == fdDown ? cell.Bottom
                           : direction == fdLeft ? cell.Left
                                                 : cell.Right;
    // A wall is no door, so the scan goes on past it. A door met after 2 free steps is returned
    // with Step 3.
    if (side != wkWall && !DoorAllowed(side, doors))
      return TRouteDoorAhead{done + 1, from, side};
  }
  return std::nullopt;
}

}  // namespace kronvel

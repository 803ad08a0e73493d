/*
 * Decides what a released key or a typed character does without doing it: both deciders take the
 * state as input and return a decision for the window to carry out. A key passes a chain of
 * checks, from the focus to the frame for scripts, before its command is built and a refusal
 * explained. A character only yields a new set of options, which the last function turns into text
 * pairs for saving.
 */
#include "route/KeyControl.h"

#include <algorithm>
#include <optional>

namespace kronvel {
namespace {

// The step an arrow key asks for; none for other keys.
std::optional<TFollowDirect> ArrowDirection(int key) {
  switch (key) {
    case kKeyUp:
      return fdUp;
    case kKeyDown:
      return fdDown;
    case kKeyLeft:
      return fdLeft;
    case kKeyRight:
      return fdRight;
    default:
      return std::nullopt;
  }
}

// Relies on DecideKeyUp having checked the cell and the frame before the call.
TMoveOutcome RunKeyCommand(const TKeyUpInput& input) {
  const TPlayerState& player = input.Player;
  if (const auto direction = ArrowDirection(input.Key))
    return StepCommand(player, *direction, input.Options.Doors);
  switch (input.Key) {
    case kKeyEnter:
      return UsePassageCommand(player);
    case kKeyEnd:
      return ZeroCommand();
    case kKeyNumpad0:
      return PickUpCommand(player);
    case kKeySpace:
      return AttackCommand(player);
    default:
      return {};
  }
}

bool IsArrowKey(int key) {
  return ArrowDirection(key).has_value();
}

// Must name the same keys as RunKeyCommand, or a command key without a cell to act on would go
// unexplained.
bool HasCommand(int key) {
  return IsArrowKey(key) || key == kKeyEnter || key == kKeyEnd || key == kKeyNumpad0 ||
         key == kKeySpace;
}

// The reason of a refused step: the side the arrow key faces tells.
TStepRefusalReason RefusalOf(const TKeyUpInput& input, TMoveState state) {
  const std::optional<TFollowDirect> direction = ArrowDirection(input.Key);
  if (state == msDone || !direction || !input.Player.Cell)
    return {};
  const TWallKind side = SideTowards(*input.Player.Cell, *direction);
  // msRefused stands for a door here, so the side is the door's kind. In the remaining states the
  // side is either a wall or taken as the map's edge.
  if (state == msRefused)
    return {srDoor, side};
  return {side == wkWall ? srWall : srMapEdge, wkPassage};
}

const char* Flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace

TKeyUpDecision DecideKeyUp(const TKeyUpInput& input) {
  TKeyUpDecision decision;
  // Set ahead of the focus checks, so both toggles work wherever the focus is.
  decision.ToggleConfigPanel = input.Key == kKeyF1 && input.Alt;
  decision.ToggleMapPanel = input.Key == kKeyF2 && input.Alt;
  if (input.Focus == kfCellSizeSpin || input.Focus == kfURLEdit)
    return decision;
  if (input.Focus == kfArrowControl && IsArrowKey(input.Key))
    return decision;
  // The previous command is unanswered: hold the key back.
  if (!input.Options.WaitReplyCheck && input.Player.PositionKnown == 0)
    return decision;
  if (input.Player.InMaze == 0) {
    decision.PositionDisplay = true;
    return decision;
  }
  // No cell to act on (the position is off the map): a key with a command
  // says so. No frame to act in: nothing.
  if (!input.Player.Cell) {
    if (HasCommand(input.Key))
      decision.Refusal = {srPositionUnknown, wkPassage};
    return decision;
  }
  if (!input.HasMoveDocument)
    return decision;
  decision.Move = RunKeyCommand(input);
  decision.Refusal = RefusalOf(input, decision.Move.State);
  // Only a refused step leaves the key unconsumed at this point; one stopped by a wall or the
  // map's edge goes on and is consumed.
  if (decision.Move.State == msRefused)
    return decision;
  // A command that predicts no position keeps the player's present one.
  const TPositionChange position = decision.Move.Position.value_or(
      TPositionChange{input.Player.PlayerX, input.Player.PlayerY, input.Player.PositionKnown});
  decision.OwnPlayerX = static_cast<std::uint8_t>(position.PlayerX & 0xFF);
  decision.OwnPlayerY = static_cast<std::uint8_t>(position.PlayerY & 0xFF);
  decision.Consumed = true;
  decision.PositionDisplay = true;
  return decision;
}

TCharDecision DecideCharacter(char character, TCharSource source, const TKeyOptions& options) {
  TCharDecision decision;
  decision.Options = options;
  if (source == csOther)
    return decision;
  TKeyOptions& next = decision.Options;
  TDoorOptions& doors = next.Doors;
  // A digit only picks its box here; the flip happens once, below the switch. Characters outside
  // the cases, such as 8, return with Changed still false.
  bool* door = nullptr;
  switch (character) {
    case '1':
      door = &doors.WhiteCheckBox;
      break;
    case '2':
      door = &doors.RedCheckBox;
      break;
    case '3':
      door = &doors.BlueCheckBox;
      break;
    case '4':
      door = &doors.GreenCheckBox;
      break;
    case '5':
      door = &doors.MetatlCheckBox;
      break;
    case '6':
      door = &doors.GoldCheckBox;
      break;
    case '7':
      door = &doors.SimpleCheckBox;
      break;
    case '9':
      door = &doors.AllDoorCheck;
      break;
    case '*':
      next.BlendCheck = !next.BlendCheck;
      break;
    case '+':
    case '-': {
      const int step = character == '+' ? kBlendPageSize : -kBlendPageSize;
      // Clamped at both ends: 254 and + give 255, 1 and - give 0. At an end the value stays put,
      // yet Changed is still set.
      next.BlendTrackBar = std::clamp(next.BlendTrackBar + step, 0, kBlendMax);
      break;
    }
    default:
      return decision;
  }
  if (door != nullptr)
    *door = !*door;
  decision.Changed = true;
  return decision;
}

std::vector<std::pair<std::string, std::string>> KeySettingsEntries(const TKeyOptions& options) {
  const TDoorOptions& doors = options.Doors;
  // The order differs from that of the digits: MetatlCheckBox, digit 5, comes after gold and
  // simple here.
  return {
      {"WaitReplyCheck", Flag(options.WaitReplyCheck)},
      {"WhiteCheckBox", Flag(doors.WhiteCheckBox)},
      {"RedCheckBox", Flag(doors.RedCheckBox)},
      {"BlueCheckBox", Flag(doors.BlueCheckBox)},
      {"GreenCheckBox", Flag(doors.GreenCheckBox)},
      {"GoldCheckBox", Flag(doors.GoldCheckBox)},
      {"SimpleCheckBox", Flag(doors.SimpleCheckBox)},
      {"MetatlCheckBox", Flag(doors.MetatlCheckBox)},
      {"AllDoorCheck", Flag(doors.AllDoorCheck)},
      {"BlendCheck", Flag(options.BlendCheck)},
      {"BlendTrackBar", std::to_string(options.BlendTrackBar)},
  };
}

}  // namespace kronvel

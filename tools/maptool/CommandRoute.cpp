/*
 * Finds a route between two cells of a stored map, or from a cell to an exit, and prints it as
 * text. RunRoute checks the options before it loads the file, selects the map in the store, and
 * then either searches one level itself or leaves the search to RunLevelRoute. Malformed or
 * out-of-range options end in a TUsageError, a search without a result in Refuse.
 */
#include <charconv>
#include <iostream>

#include "TMapToolCommand.h"
#include "route/TLevelRouteFinder.h"
#include "route/TRouteFinder.h"

namespace kronvel::maptool {
namespace {

int ParseNumber(const std::string& text, const std::string& option) {
  int value = 0;
  // from_chars stops at the first character it cannot use, so its end has to be compared as well:
  // "12a" gives 12 without an error but stops at the a. A minus sign is accepted, and no range is
  // checked here.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw TUsageError{option + " needs X,Y in whole numbers"};
  }
  return value;
}

TGridCell CellOption(const TArguments& arguments, const std::string& option) {
  const std::string text = arguments.Text(option);
  // The split is at the first comma, so "3,4,5" becomes "3" and "4,5", and ParseNumber refuses the
  // second part.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos)
    throw TUsageError{option + " needs X,Y"};
  return {ParseNumber(text.substr(0, comma), option), ParseNumber(text.substr(comma + 1), option)};
}

// The route across levels, from the start on --level to the finish on
// --finish-level or to the nearest known exit; a forest has its one level.
int RunLevelRoute(const TArguments& arguments, TMapStore& store, TLevelCell start) {
  const bool toExit = arguments.Has("--to-exit");
  TLevelSearchOptions options;
  options.PassDoors = arguments.Has("--pass-doors");
  options.PassTraps = arguments.Has("--pass-traps");
  TLevelRouteFinder finder;
  TLevelRoute route;
  bool found = false;
  if (toExit) {
    found = finder.FindExit(store, start, options, route);
  } else {
    const TGridCell finish = CellOption(arguments, "--finish");
    // A forest's finish is on level 0 whatever --finish-level says; for the other kinds RunRoute
    // has already checked the range.
    const int level = store.MapKind == mkForest ? 0 : arguments.Integer("--finish-level");
    found = finder.FindRoute(store, start, {level, finish.X, finish.Y}, options, route);
  }
  if (!found)
    return Refuse("no route");
  std::cout << LevelRouteText(route) << '\n';
  return kExitOk;
}

int RunRoute(const TArguments& arguments) {
  arguments.ExpectOperands(1);
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map", 0);
  // A forest has one level; --level is ignored there, as the cell command does.
  const int level = kind == mkForest ? 0 : arguments.Integer("--level", 0);
  if (map < 0 || map >= TMapStore::MapCount(kind))
    throw TUsageError{"--map is out of range"};
  if (level < 0 || level >= kLevelCount)
    throw TUsageError{"--level is out of range"};
  const bool toExit = arguments.Has("--to-exit");
  const bool acrossLevels = toExit || arguments.OptionalText("--finish-level").has_value();
  if (toExit && (arguments.OptionalText("--finish") || arguments.OptionalText("--finish-level")))
    throw TUsageError{"--to-exit takes no --finish or --finish-level"};
  if (acrossLevels && !toExit && kind != mkForest) {
    const int finishLevel = arguments.Integer("--finish-level");
    if (finishLevel < 0 || finishLevel >= kLevelCount)
      throw TUsageError{"--finish-level is out of range"};
  }
  const TGridCell start = CellOption(arguments, "--start");
  // Read here although RunLevelRoute reads it again: a malformed --finish is then reported before
  // the file is loaded.
  const TGridCell finish = toExit ? TGridCell{} : CellOption(arguments, "--finish");
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store)
    return kExitRefused;
  // Neither finder is given the map number, so the map must be selected before the search.
  store->SetSelectedIndex(kind, map);
  if (acrossLevels)
    return RunLevelRoute(arguments, *store, {level, start.X, start.Y});
  TRouteFinder finder;
  // The start and finish cells carry only X and Y, so the finder is told the level separately.
  finder.TrackLevel = level;
  TTrackArray route;
  const TFindResult found = finder.FindTrack(*store, start, finish, arguments.Has("--pass-doors"),
                                             arguments.Has("--pass-traps"), route, false);
  if (!found.Found)
    return Refuse("no route");
  std::cout << RouteText(route) << '\n';
  return kExitOk;
}

const TCommandRegistry::TRegistration registration(
    {"route",
     "route --kind K [--map M] [--level L] --start X,Y (--finish X,Y [--finish-level B] | "
     "--to-exit) [--pass-doors] [--pass-traps] FILE",
     {"--kind", "--map", "--level", "--start", "--finish", "--finish-level"},
     {"--pass-doors", "--pass-traps", "--to-exit"},
     RunRoute});

}  // namespace
}  // namespace kronvel::maptool

/*
 * Registers the route command, which searches one map level for a way between two cells and prints
 * it on standard output. RunRoute reads and checks the options first, then loads the store,
 * selects the map and runs a TRouteFinder over it. Failure to load and a search without result
 * both return kExitRefused.
 */
#include <charconv>
#include <iostream>

#include "TMapToolCommand.h"
#include "route/TRouteFinder.h"

namespace kronvel::maptool {
namespace {

// The whole text must be one number: for "12x" from_chars stops at the x, end falls short of the
// text's end, and the option is refused. Spaces and a leading plus sign fail as well.
int ParseNumber(const std::string& text, const std::string& option) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw TUsageError{option + " needs X,Y in whole numbers"};
  }
  return value;
}

// Splits at the first comma, so "3,4,5" becomes "3" and "4,5", and ParseNumber refuses the second
// part.
TGridCell CellOption(const TArguments& arguments, const std::string& option) {
  const std::string text = arguments.Text(option);
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos)
    throw TUsageError{option + " needs X,Y"};
  return {ParseNumber(text.substr(0, comma), option), ParseNumber(text.substr(comma + 1), option)};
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
  const TGridCell start = CellOption(arguments, "--start");
  const TGridCell finish = CellOption(arguments, "--finish");
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store)
    return kExitRefused;
  store->SetSelectedIndex(kind, map);
  TRouteFinder finder;
  // FindTrack is given no level, so it has to be set on the finder before the call.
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
     "route --kind K [--map M] [--level L] --start X,Y --finish X,Y [--pass-doors] [--pass-traps] "
     "FILE",
     {"--kind", "--map", "--level", "--start", "--finish"},
     {"--pass-doors", "--pass-traps"},
     RunRoute});

}  // namespace
}  // namespace kronvel::maptool

/*
 * Prints the stored bytes of one map cell as decimal numbers on one line. The map number and the
 * coordinates are checked before the file is loaded, so a usage error does not depend on the file.
 */
#include <iostream>

#include "TMapToolCommand.h"
#include "map/CellBlock.h"

namespace kronvel::maptool {
namespace {

int RunCell(const TArguments& arguments) {
  arguments.ExpectOperands(1);
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map");
  // A forest has a single level, so --level is ignored there and 0 is used.
  const int level = kind == mkForest ? 0 : arguments.Integer("--level", 0);
  const int x = arguments.Integer("--x");
  const int y = arguments.Integer("--y");
  if (map < 0 || map >= TMapStore::MapCount(kind)) throw TUsageError{"--map is out of range"};
  // The stored side is 40 for labyrinths: cells 31..40 are part of the file.
  const int side = kind == mkForest ? kForestSide : kLevelSide;
  if (level < 0 || level >= kLevelCount || x < 1 || x > side || y < 1 || y > side) {
    throw TUsageError{"the cell is outside the map"};
  }
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store) return kExitRefused;
  std::uint8_t bytes[kCellBytes];
  WriteCellBytes(bytes, store->CellAt(kind, map, level, x, y));
  // Without the conversion to int the stream would print each byte as a character.
  for (std::size_t i = 0; i < kCellBytes; ++i) std::cout << (i ? " " : "") << int(bytes[i]);
  std::cout << '\n';
  return kExitOk;
}

const TCommandRegistry::TRegistration registration({
    "cell", "cell --kind K --map M --level L --x X --y Y FILE",
    {"--kind", "--map", "--level", "--x", "--y"}, {}, RunCell});

}  // namespace
}  // namespace kronvel::maptool

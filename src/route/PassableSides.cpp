/*
 * Narrows the door table to sides a step may cross, asking once per byte value.
 */
#include "route/PassableSides.h"

namespace kronvel {

TSideTable PassableSides(bool passDoors, const TDoorOptions* doors) {
  TSideTable sides = PassableSides(passDoors);
  if (!passDoors || doors == nullptr)
    return sides;
  for (int side = 0; side < 256; ++side) {
    const auto wall = static_cast<TWallKind>(side);
    // Bytes from kWallKindCount up pass without asking DoorAllowed.
    const bool passes = wall != wkUnknown && (side >= kWallKindCount || DoorAllowed(wall, *doors));
    sides[static_cast<std::size_t>(side)] = passes ? 1 : 0;
  }
  return sides;
}

}  // namespace kronvel

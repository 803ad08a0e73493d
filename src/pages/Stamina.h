#pragma once

#include <cstdint>

#include "map/TMapDoor.h"

namespace kronvel {

// What one tick of the stamina timer asks of the window.
struct TStaminaTick {
  bool PanelChanged = false;
  std::int32_t PanelStamina = 0;  // the stamina status panel 1 shows when PanelChanged
  bool PlaySound = false;         // the "Application" event sound, played without waiting
};

// Between pages the game regenerates stamina: one point a second up to
// 100. A value above 100 (a page's) falls back to 100 at the next tick,
// with the sound only when the timer had been raising the value.
TStaminaTick StaminaTimerTick(TMapDoor& door);
TStaminaTick StaminaTimerTick(TMapStore& store);

}  // namespace kronvel

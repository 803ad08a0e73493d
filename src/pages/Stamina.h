#pragma once

#include <string>

#include "map/TMapDoor.h"

namespace kronvel {

// Status panel 1: the stamina in percent.
std::string StaminaPanelText(int stamina);

// What one tick of the stamina timer asks of the window.
struct TStaminaTick {
  bool PanelChanged = false;
  std::string PanelText;   // the new panel text when PanelChanged
  bool PlaySound = false;  // the "Application" event sound, played without waiting
};

// Between pages the game regenerates stamina: one point a second up to
// 100. A value above 100 (a page's) falls back to 100 at the next tick,
// with the sound only when the timer had been raising the value.
TStaminaTick StaminaTimerTick(TMapDoor& door);
TStaminaTick StaminaTimerTick(TMapStore& store);

}  // namespace kronvel

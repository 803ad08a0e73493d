#pragma once

#include "map/TMapStore.h"

namespace kronvel {

// What one tick of the stamina timer did.
struct TStaminaTick {
  bool ShowValue = false;  // the panel shows the raised value
  bool PlaySound = false;  // the value came back down to 100 after rising
};

// Between game pages stamina rises by one point a second up to 100.
TStaminaTick StaminaTimerTick(TMapStore& store);

}  // namespace kronvel

/*
 * Moves stamina one point up towards 100, or cuts it down to 100; at exactly 100 a tick changes
 * nothing.
 */
#include "map/StaminaTick.h"

namespace kronvel {

TStaminaTick StaminaTimerTick(TMapStore& store) {
  TStaminaTick tick;
  if (store.Stamina > 100) {
    store.Stamina = 100;
    if (store.StaminaRising == 1) {
      tick.PlaySound = true;
      store.StaminaRising = 0;
    }
  } else if (store.Stamina < 100) {
    ++store.Stamina;
    tick.ShowValue = true;
    store.StaminaRising = 1;
  }
  return tick;
}

}  // namespace kronvel

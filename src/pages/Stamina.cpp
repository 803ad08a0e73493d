/*
 * Moves the stored stamina towards 100, one tick at a time, and tells the window what to show or
 * play.
 */
#include "pages/Stamina.h"

namespace kronvel {

TStaminaTick StaminaTimerTick(TMapDoor& door) {
  const TMapStore& store = door.Store();
  TStaminaTick tick;
  TPageStateChanged change;
  // At exactly 100 neither branch runs, so StaminaRising stays 1 after 99 became 100.
  if (store.Stamina > 100) {
    change.Stamina = 100;
    if (store.StaminaRising == 1) {
      tick.PlaySound = true;
      change.StaminaRising = 0;
    }
  } else if (store.Stamina < 100) {
    change.Stamina = store.Stamina + 1;
    tick.PanelChanged = true;
    tick.PanelStamina = *change.Stamina;
    change.StaminaRising = 1;
  }
  door.Apply(change);
  return tick;
}

TStaminaTick StaminaTimerTick(TMapStore& store) {
  TStoreDoor door(store);
  return StaminaTimerTick(door);
}

}  // namespace kronvel

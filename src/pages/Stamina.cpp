#include "pages/Stamina.h"

#include "settings/LanguageFiles.h"

namespace kronvel {

std::string StaminaPanelText(int stamina) {
  return LangText("str41") + " " + std::to_string(stamina) + "%";
}

TStaminaTick StaminaTimerTick(TMapStore& store) {
  TStaminaTick tick;
  if (store.Stamina > 100) {
    store.Stamina = 100;
    if (store.StaminaRising == 1) {
      tick.PlaySound = true;
      store.StaminaRising = 0;
    }
  } else if (store.Stamina < 100) {
    store.Stamina += 1;
    tick.PanelChanged = true;
    tick.PanelText = StaminaPanelText(store.Stamina);
    store.StaminaRising = 1;
  }
  return tick;
}

}  // namespace kronvel

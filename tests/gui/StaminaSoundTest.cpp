#include <gtest/gtest.h>

#include <QLabel>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// The stamina timer plays the desktop's event sound through the window's
// sounds, as the combat sound does, not the plain beep.
TEST(StaminaSoundTest, FallingBackToFullAfterRisingPlaysTheStaminaSoundOnce) {
  LangTable() = {{"STR41", "Силы"}};
  test::TMainFormFakes fakes;
  const test::TRecordedSounds& sounds = fakes.Sounds;
  TMainForm form(fakes.Parts());
  TMapStore& store = form.Store();
  store.Stamina = 97;
  const struct {
    int Page;  // a page's value before the tick; 0: none
    int Shown;
    int Sounds;
  } ticks[] = {{0, 98, 0},    {0, 99, 0},  {0, 100, 0},  {0, 100, 0},
               {120, 100, 1}, {0, 100, 1}, {120, 100, 1}};
  for (const auto& tick : ticks) {
    if (tick.Page != 0)
      store.Stamina = tick.Page;
    test::Tick(test::StaminaTimer(form));
    EXPECT_EQ(store.Stamina, tick.Shown);
    EXPECT_EQ(sounds.StaminaFull, tick.Sounds) << tick.Page;
  }
  EXPECT_EQ(test::StatusPanel(form, 1).text(), "Силы 100%");
  EXPECT_EQ(sounds.Combat, 0);
  LangTable().clear();
}

}  // namespace
}  // namespace kronvel

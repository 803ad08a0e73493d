/*
 * Checks the stamina timer, which moves the stored value towards 100 by one step per call and
 * reports whether the panel and the sound need attention. The sound depends on state kept in the
 * store between ticks, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "PageBuilder.h"
#include "pages/Stamina.h"

namespace kronvel {
namespace {

TEST(Stamina, RisesOnePointATickUpToAHundred) {
  auto store = testing::FreshStore();
  store->Stamina = 97;
  for (const int panel : {98, 99, 100}) {
    const TStaminaTick tick = StaminaTimerTick(*store);
    EXPECT_TRUE(tick.PanelChanged);
    EXPECT_EQ(tick.PanelStamina, panel);
    EXPECT_FALSE(tick.PlaySound);
  }
  const TStaminaTick idle = StaminaTimerTick(*store);
  EXPECT_FALSE(idle.PanelChanged);
  EXPECT_FALSE(idle.PlaySound);
  EXPECT_EQ(store->Stamina, 100);
}

TEST(Stamina, AboveAHundredFallsBackWithTheSoundOnlyAfterRising) {
  auto store = testing::FreshStore();
  store->Stamina = 120;  // right after start-up: silent
  TStaminaTick tick = StaminaTimerTick(*store);
  EXPECT_EQ(store->Stamina, 100);
  EXPECT_FALSE(tick.PlaySound);
  EXPECT_FALSE(tick.PanelChanged);

  // The tick from 99 to 100 counts as a rise and arms the sound; the first 120 above had no rise
  // before it.
  store->Stamina = 99;
  StaminaTimerTick(*store);
  store->Stamina = 120;  // a page after the timer raised the value
  tick = StaminaTimerTick(*store);
  EXPECT_TRUE(tick.PlaySound);
  EXPECT_FALSE(tick.PanelChanged);  // the panel keeps the page's text
  EXPECT_EQ(store->StaminaRising, 0);
  store->Stamina = 130;
  EXPECT_FALSE(StaminaTimerTick(*store).PlaySound);  // once only
}

}  // namespace
}  // namespace kronvel

/*
 * Checks the arithmetic behind drawing a cell, namely door insets, colours, side lines and the
 * cell size typed by the user, and also the stamina timer. The drawing rules are pure functions
 * compared with worked values. The timer keeps its state in the store, so its tests call it
 * several times and the order of ticks matters.
 */
#include "map/MapDrawRules.h"

#include <gtest/gtest.h>

#include "pages/Stamina.h"

namespace kronvel {
namespace {

TEST(MapDrawRules, DoorInsetIsAThirdRounded) {
  // 10 / 3 = 3.33 gives 3, 11 / 3 = 3.67 gives 4, and 20 / 3 = 6.67 gives 7.
  const int cases[][2] = {{10, 3}, {11, 4}, {12, 4}, {15, 5}, {20, 7}, {40, 13}};
  for (const auto& c : cases)
    EXPECT_EQ(DoorInset(c[0]), c[1]) << c[0];
}

// The expected values fit 51 * (c + 1) cut to its low byte: 1 gives 102, and 255 gives 13056,
// whose low byte is 0. White therefore turns black instead of staying white.
TEST(MapDrawRules, LightenWrapsEachChannel) {
  EXPECT_EQ(Lighten(MakeColorRef(0, 0, 0), 80), MakeColorRef(51, 51, 51));
  EXPECT_EQ(Lighten(MakeColorRef(255, 255, 255), 80), MakeColorRef(0, 0, 0));
  EXPECT_EQ(Lighten(MakeColorRef(1, 2, 3), 80), MakeColorRef(102, 153, 204));
}

TEST(MapDrawRules, SideLines) {
  // With inset 7 a door on top runs from 100 + 7 = 107 to 121 - 7 = 114. Doors and walls get a
  // second line one pixel further inside, while a passage and an unknown side get one line. Kinds
  // without a rule give no lines.
  const TCellRect r{100, 200, 121, 221};  // a 20-pixel cell, enlarged
  using L = std::vector<TSideLine>;
  const auto Of = [](const TSideLines& lines) { return L(lines.begin(), lines.end()); };
  EXPECT_EQ(Of(SideLines(csTop, wkRedDoor, r, 7)), L({{107, 200, 114, 200}, {107, 201, 114, 201}}));
  EXPECT_EQ(Of(SideLines(csTop, wkPassage, r, 7)), L({{107, 200, 114, 200}}));
  EXPECT_EQ(Of(SideLines(csTop, wkUnknown, r, 7)), L({{100, 200, 121, 200}}));
  EXPECT_EQ(Of(SideLines(csBottom, wkWall, r, 7)), L({{100, 221, 121, 221}, {100, 220, 121, 220}}));
  EXPECT_EQ(Of(SideLines(csLeft, wkGoldDoor, r, 7)),
            L({{100, 207, 100, 214}, {101, 207, 101, 214}}));
  EXPECT_EQ(Of(SideLines(csRight, wkSimpleDoor, r, 3)),
            (L{{121, 203, 121, 218}, {120, 203, 120, 218}}));
  EXPECT_TRUE(SideLines(csTop, wkMithrilDoor, r, 7).empty());
  EXPECT_TRUE(SideLines(csLeft, 200, r, 7).empty());
}

// Sizes from 10 to 40 are accepted. Otherwise the function returns false and leaves size as it
// was, here 20.
TEST(MapDrawRules, CellSizeText) {
  const struct {
    const char* Text;
    bool Used;
    int Size;
  } cases[] = {{"15", true, 15},  {"10", true, 10}, {"40", true, 40}, {"5", false, 20},
               {"41", false, 20}, {"x", false, 20}, {"", false, 20},  {"1 5", false, 20}};
  for (const auto& c : cases) {
    int size = 20;
    EXPECT_EQ(CellSizeFromText(c.Text, size), c.Used) << c.Text;
    EXPECT_EQ(size, c.Size) << c.Text;
  }
}

TEST(StaminaTimer, RisesToHundredThenStays) {
  auto store = TMapStore::Create();
  store->Stamina = 98;
  EXPECT_TRUE(StaminaTimerTick(*store).PanelChanged);
  EXPECT_TRUE(StaminaTimerTick(*store).PanelChanged);
  EXPECT_EQ(store->Stamina, 100);
  // At exactly 100 a tick changes nothing and stays silent, even though the timer has just raised
  // the value.
  const TStaminaTick still = StaminaTimerTick(*store);
  EXPECT_FALSE(still.PanelChanged || still.PlaySound);
  EXPECT_EQ(store->Stamina, 100);
}

TEST(StaminaTimer, SoundOnlyAfterRising) {
  auto store = TMapStore::Create();
  store->Stamina = 120;
  EXPECT_FALSE(StaminaTimerTick(*store).PlaySound);  // never raised: silent
  EXPECT_EQ(store->Stamina, 100);
  store->Stamina = 99;
  // This tick raises 99 to 100, which arms the sound. The next one finds 120, cuts it to 100 and
  // plays it once; the tick after that is silent again.
  StaminaTimerTick(*store);
  store->Stamina = 120;
  const TStaminaTick tick = StaminaTimerTick(*store);
  EXPECT_TRUE(tick.PlaySound);
  EXPECT_FALSE(tick.PanelChanged);
  EXPECT_EQ(store->Stamina, 100);
  EXPECT_FALSE(StaminaTimerTick(*store).PlaySound);
}

}  // namespace
}  // namespace kronvel

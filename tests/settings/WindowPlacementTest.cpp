/*
 * Checks how the window's place is kept in data.ini and how a frame is chosen for the screens at
 * hand. A placement goes through WriteWindowPlacement and back through ReadWindowPlacement, with
 * splitter sizes as comma-separated text. FirstStartFrame computes a frame when none is kept, and
 * FrameOnScreens corrects a kept one. The frame tests are plain arithmetic on rectangles and need
 * no window or display.
 */
#include "settings/WindowPlacement.h"

#include <gtest/gtest.h>

#include <limits>

#include "TTempFolder.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

using test::TTempFolder;

TEST(WindowPlacement, IsKeptInASectionOfItsOwnAndReadBack) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  EXPECT_FALSE(ReadWindowPlacement(ini).has_value());
  const TWindowPlacement placement{{120, 80, 1280, 800}, true, {250, 1030}, {640, 390}};
  ASSERT_TRUE(WriteWindowPlacement(ini, placement));
  // A second TIniFile on the same path proves that the placement was saved, not just held in
  // memory.
  const TIniFile again(folder.Path("data.ini"));
  EXPECT_EQ(ReadWindowPlacement(again), placement);
  EXPECT_EQ(again.ReadString("Window", "ConfigSplitter", ""), "250,1030");
  EXPECT_EQ(again.ReadInteger("Window", "Width", 0), 1280);
}

TEST(WindowPlacement, ASizeThatIsNoneIsNotKept) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  struct TRow {
    int Width, Height;
    bool Kept;
  };
  // One side stays valid while the other steps over zero, so each limit is tested alone. Left and
  // Top are never written, and the placement still counts as kept.
  for (const TRow& row : {TRow{-5, 500, false}, TRow{0, 500, false}, TRow{1, 500, true},
                          TRow{800, -1, false}, TRow{800, 0, false}, TRow{800, 1, true}}) {
    ASSERT_TRUE(ini.WriteInteger("Window", "Width", row.Width));
    ASSERT_TRUE(ini.WriteInteger("Window", "Height", row.Height));
    EXPECT_EQ(ReadWindowPlacement(ini).has_value(), row.Kept) << row.Width << "x" << row.Height;
  }
}

// One bad part voids the whole list: "250," gives no sizes rather than just 250. Zero is a valid
// size, a negative one is not.
TEST(WindowPlacement, SplitterSizesAreAListOfPixelsOrNothing) {
  const std::pair<const char*, std::vector<int>> cases[] = {{"250,419", {250, 419}},
                                                            {"0,700", {0, 700}},
                                                            {"", {}},
                                                            {"250,", {}},
                                                            {"a,3", {}},
                                                            {"-1,3", {}}};
  for (const auto& [text, sizes] : cases)
    EXPECT_EQ(SplitterSizesOfText(text), sizes) << text;
  EXPECT_EQ(SplitterSizesText({250, 0, 7}), "250,0,7");
}

TEST(WindowPlacement, FirstStartTakesEightyPercentOfALargerScreenCentred) {
  struct TCase {
    TScreenRect Screen;
    TScreenRect Frame;
  };
  // For 1600x1000, 80 % is 1280x800 and the left edge is (1600 - 1280) / 2 = 160. The second
  // screen's own left edge, 1920, is added to the margin. Odd margins round down: (800 - 669) / 2
  // gives 65.
  const TCase cases[] = {
      {{0, 0, 1600, 1000}, {160, 100, 1280, 800}},
      {{1920, 0, 1920, 1080}, {1920 + 192, 108, 1536, 864}},
      // At the designed size and below: the designed size.
      {{0, 0, 669, 585}, {0, 0, 669, 585}},
      {{0, 0, 670, 586}, {0, 0, 669, 585}},
      {{0, 0, 800, 600}, {65, 7, 669, 585}},
      {{0, 0, 668, 584}, {0, 0, 669, 585}},
      // Larger one way only: still the designed size.
      {{0, 0, 1600, 585}, {465, 0, 669, 585}},
  };
  for (const TCase& entry : cases)
    EXPECT_EQ(FirstStartFrame(entry.Screen), entry.Frame)
        << entry.Screen.Width << "x" << entry.Screen.Height;
}

TEST(WindowPlacement, FirstStartWidensForTheRoomAskedUpToNinetyPercent) {
  struct TCase {
    TScreenRect Screen;
    int Least;
    TScreenRect Frame;
  };
  // The 80 % is cut to whole pixels before it is compared with 669: a width of 837 gives 669 and
  // stays at the designed size, while 838 gives 670 and may widen to 90 %, which is 754.
  const TCase cases[] = {
      {{0, 0, 1600, 1000}, 1000, {160, 100, 1280, 800}},  // less than 80 %
      {{0, 0, 1600, 1000}, 1439, {80, 100, 1439, 800}},
      {{0, 0, 1600, 1000}, 1440, {80, 100, 1440, 800}},
      {{0, 0, 1600, 1000}, 1441, {80, 100, 1440, 800}},
      // Where 80 % is not more than the designed size: the designed size.
      {{0, 0, 836, 600}, 1440, {83, 7, 669, 585}},
      {{0, 0, 837, 600}, 1440, {84, 7, 669, 585}},
      {{0, 0, 838, 600}, 1440, {42, 7, 754, 585}},
  };
  for (const TCase& entry : cases)
    EXPECT_EQ(FirstStartFrame(entry.Screen, entry.Least), entry.Frame)
        << entry.Screen.Width << "x" << entry.Screen.Height << " " << entry.Least;
}

TEST(WindowPlacement, AKeptFrameComesBackOntoTheScreensThereAre) {
  constexpr int kMost = std::numeric_limits<int>::max();
  // The second screen begins where the first ends, at 1600, and is 24 pixels taller, so the limits
  // depend on which screen a frame belongs to.
  const std::vector<TScreenRect> screens{{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
  struct TCase {
    TScreenRect Kept;
    TScreenRect Shown;
  };
  // At -752 a frame 800 wide still shows 48 pixels; at -753 it shows 47 and moves to 0. From 5000
  // it moves to 1600 + 1280 - 800 = 2080. In the last row, left plus width exceeds an int, so the
  // edges need wider arithmetic.
  const TCase cases[] = {
      // Seen: as kept, on either screen.
      {{100, 50, 800, 600}, {100, 50, 800, 600}},
      {{1700, 100, 800, 600}, {1700, 100, 800, 600}},
      // Off every screen: onto the nearest edge of the screen.
      {{5000, 100, 800, 600}, {2080, 100, 800, 600}},
      {{100, -400, 800, 600}, {100, 0, 800, 600}},
      // A grip of 48 pixels across and its top edge 24 pixels above the
      // bottom keep it where it was; one pixel less brings it in.
      {{-752, 100, 800, 600}, {-752, 100, 800, 600}},
      {{-751, 100, 800, 600}, {-751, 100, 800, 600}},
      {{-753, 100, 800, 600}, {0, 100, 800, 600}},
      {{100, 975, 800, 600}, {100, 975, 800, 600}},
      {{100, 974, 800, 600}, {100, 974, 800, 600}},
      {{100, 976, 800, 600}, {100, 400, 800, 600}},
      {{100, 0, 800, 600}, {100, 0, 800, 600}},
      {{100, -1, 800, 600}, {100, 0, 800, 600}},
      // Larger than its screen: no larger.
      {{0, 0, 3000, 2000}, {0, 0, 1600, 1000}},
      // Numbers near the limit of an int, as a damaged settings file holds.
      {{kMost - 1000, 900, kMost, 124}, {1600, 900, 1280, 124}},
  };
  for (const TCase& entry : cases)
    EXPECT_EQ(FrameOnScreens(entry.Kept, screens), entry.Shown)
        << entry.Kept.Left << "," << entry.Kept.Top;
  // With no screens there is nothing to fit the frame to, so it comes back unchanged.
  EXPECT_EQ(FrameOnScreens({5, 5, 10, 10}, {}), (TScreenRect{5, 5, 10, 10}));
}

}  // namespace
}  // namespace kronvel

/*
 * Checks which page the program opens at the start: the address set in data.ini or the built-in
 * demo game. Each case writes its own data.ini, asks ChooseStartPage and compares all three parts
 * of the answer.
 */
#include "settings/StartPageChoice.h"

#include <gtest/gtest.h>

#include "TTempFolder.h"

namespace kronvel {
namespace {

using test::TTempFolder;

// TellWhereToSet is true only when the demo was chosen for want of an address. Asking for the demo
// by option gives no note, even with an empty file.
struct TStartPageCase {
  const char* Ini;  // data.ini's text
  bool DemoOption;
  bool DemoGame;
  bool TellWhereToSet;
  const char* Page;
};

class StartPageChoiceTest : public ::testing::TestWithParam<TStartPageCase> {};

TEST_P(StartPageChoiceTest, ChoosesTheGameOrTheDemo) {
  const TStartPageCase& c = GetParam();
  TTempFolder folder;
  folder.Write("data.ini", c.Ini);
  const TIniFile ini(folder.Path("data.ini"));
  const TStartPageChoice choice = ChooseStartPage(ini, c.DemoOption);
  EXPECT_EQ(choice.DemoGame, c.DemoGame);
  EXPECT_EQ(choice.TellWhereToSet, c.TellWhereToSet);
  EXPECT_EQ(choice.Page, c.Page);
}

// A StartPage of blanks counts as not set. Whenever the demo is chosen, Page stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPageChoiceTest,
    ::testing::Values(TStartPageCase{"[Setups]\r\nStartPage=http://game.test/\r\n", false, false,
                                     false, "http://game.test/"},
                      // The command line's demo wins over a set address, without a note.
                      TStartPageCase{"[Setups]\r\nStartPage=http://game.test/\r\n", true, true,
                                     false, ""},
                      TStartPageCase{"", false, true, true, ""},
                      TStartPageCase{"[Setups]\r\nStartPage=  \r\n", false, true, true, ""},
                      TStartPageCase{"", true, true, false, ""}));

TEST(StartPageChoice, DemoPageIsOnTheLoopback) {
  EXPECT_EQ(DemoStartPage(8123), "http://127.0.0.1:8123/");
}

}  // namespace
}  // namespace kronvel

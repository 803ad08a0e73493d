/*
 * Reads a page through ReadExternalPage, which finds its way by frame names: "loc" in the window,
 * then "no_combat" inside it. The tests build a window around a page, read it with the fixture,
 * and look at the store and the grid list. They also fix which failures are silent and which come
 * back as an error.
 */
#include <gtest/gtest.h>

#include "PageBuilder.h"
#include "pages/PageReader.h"

namespace kronvel {
namespace {

using testing::Division;
using testing::Frame;
using testing::NoCombat;

// The external browser's window: frames found by name, addresses not looked at.
TPageDocument ExternalWindow(TPageDocument noCombat) {
  // The page gets an address without the usual "no_combat.php", so a search by address could not
  // find it.
  noCombat.Url = "http://game/anything.php";
  std::vector<TPageDocument> inner;
  inner.push_back(Frame("http://game/x.php", "game_ref"));
  inner.push_back(std::move(noCombat));
  std::vector<TPageDocument> outer;
  outer.push_back(Frame("http://game/chmain.php", "chat"));
  outer.push_back(Frame("http://game/y.php", "loc", std::move(inner)));
  return Frame("http://game/main.php", "", std::move(outer));
}

// Store lasts for a whole test, so a later Read sees what an earlier one left there, while the
// grid list starts empty at each call. MobList decides which lines of a "plrs" division count as
// mobs.
class ExternalReader : public ::testing::Test {
 protected:
  std::optional<TPageError> Read(const TPageDocument* window) {
    GridList.clear();
    TPageReadEffects effects;
    TStoreDoor door(*Store);
    TPageReading reading{door, MobList, GridList, effects};
    return ReadExternalPage(reading, window);
  }

  std::unique_ptr<TMapStore> Store = testing::FreshStore();
  TMobList MobList{{"Скелет", "Гоблин"}};
  std::vector<std::string> GridList;
};

TEST_F(ExternalReader, ReadsTheFrameNamedNoCombatWithoutDivisionsD0ToD9) {
  TPageDocument page = NoCombat("Ур3 (12, 7)", testing::OpenSlots());
  page.Divs = {Division("d0", "zero"), Division("hru", "Выносливость: 40%")};
  page.Images = {{"title_img", "/img/trap_ally_00.jpg"}};
  const TPageDocument window = ExternalWindow(page);
  EXPECT_FALSE(Read(&window));
  EXPECT_EQ(Store->InMaze, 1);
  EXPECT_EQ(Store->PlayerX, 12);
  EXPECT_EQ(GridList.size(), 12u);
  // Three entries come before the slots, so slot n is at index n + 3 and slot 7 at 10. The nine
  // slots bring the size to 12, and "d0" would have made it 13.
  EXPECT_EQ(GridList[10], testing::Link(4));  // slot 7, the bottom
  EXPECT_EQ(Store->Stamina, 40);
  EXPECT_EQ(Store->CellAt(3, 12, 7).TrapKind, 2);
}

TEST_F(ExternalReader, MobLinesAreSplitWithoutTrimmingTheWholeText) {
  struct TCase {
    const char* Text;
    const char* Mobs;
  };
  // The first line is dropped as the heading. Each later line is trimmed and kept only if it is in
  // MobList, so " Гоблин " is stored as "Гоблин" and a "\r".
  const TCase cases[] = {
      {"Здесь:\r\nСкелет\r\n Гоблин ", "Скелет\rГоблин\r"},
      // The leading empty line is taken for the heading, so "Здесь:" is a line.
      {"\r\nЗдесь:\r\nСкелет", "Скелет\r"},
      {"\r\nСкелет", "Скелет\r"},
  };
  for (const TCase& c : cases) {
    TPageDocument page = NoCombat("Ур1 (2, 2)", testing::OpenSlots());
    page.Divs = {Division("plrs", c.Text)};
    const TPageDocument window = ExternalWindow(page);
    EXPECT_FALSE(Read(&window));
    EXPECT_EQ(Store->LutAt(1, 2, 2).Mob->Text, c.Mobs) << c.Text;
  }
}

TEST_F(ExternalReader, MissingFramesEndTheReadingQuietly) {
  EXPECT_FALSE(Read(nullptr));  // no external browser attached
  EXPECT_EQ(Store->InMaze, 0);

  TPageDocument window = ExternalWindow(NoCombat("Ур3 (12, 7)", testing::OpenSlots()));
  window.Frames[1].Frames[1].Name = "no_combat2";
  EXPECT_FALSE(Read(&window));
  // The maze flag is set although no page was read, and the position keeps its initial -1.
  EXPECT_EQ(Store->InMaze, 1);
  EXPECT_EQ(Store->PlayerX, -1);
  EXPECT_TRUE(GridList.empty());

  // Clearing the flag makes the 1 expected below come from the next reading and not from the last
  // one.
  Store->InMaze = 0;
  window.Frames[1].Frames[1].Name = "no_combat";
  window.Frames[1].Error = "denied";  // the "loc" document cannot be asked
  EXPECT_FALSE(Read(&window));
  EXPECT_EQ(Store->InMaze, 1);
  EXPECT_EQ(Store->PlayerX, -1);

  window.Frames[1].Error.reset();
  window.Frames[1].Frames[1].Error = "denied";  // the page itself: an error
  const auto error = Read(&window);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, peAutomation);
}

TEST_F(ExternalReader, AShortTableIsNotMadeUpByDivisions) {
  TPageDocument page = NoCombat("Ур3 (12, 7)", testing::OpenSlots());
  // Without its last row the table gives three slots fewer, 9 entries instead of 12. The three
  // divisions would fill that gap exactly if they were taken.
  page.Tables[1].Rows.pop_back();
  for (const char* id : {"d0", "d1", "d2"})
    page.Divs.push_back(Division(id, id));
  const TPageDocument window = ExternalWindow(page);
  EXPECT_FALSE(Read(&window));
  EXPECT_EQ(GridList.size(), 9u);
}

}  // namespace
}  // namespace kronvel

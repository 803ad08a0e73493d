/*
 * Runs whole page updates and checks how their stages depend on each other: the page is read into
 * the store, the neighbourhood becomes the player's cell, its sides and stairs spread to adjoining
 * cells and levels, and the grid scrolls after the player. A busy browser stops the update before
 * anything is read, and a conversion error ends it before the cell and the scroll, though values
 * already read stay stored. Store and State live through a whole test, so a second update builds
 * on the first.
 */
#include <gtest/gtest.h>

#include "PageBuilder.h"
#include "pages/PageUpdate.h"

namespace kronvel {
namespace {

using testing::LabFrameset;
using testing::Link;
using testing::NoCombat;

class PageUpdateTest : public ::testing::Test {
 protected:
  // The input holds only a pointer to the page, so a page built inside the call's argument lasts
  // long enough. The second flag stays false here; the external mode test fills in its own input.
  TPageUpdateResult Update(const TPageDocument& top, bool busy = false) {
    TPageUpdateInput input{busy, false, &top, Grid};
    return PageUpdate(*Store, State, input);
  }

  std::unique_ptr<TMapStore> Store = testing::FreshStore();
  TPageState State;
  // With 12 cells in view the margin is 3 and a scroll moves by 6. A player at (12, 7) is before
  // 20 + 3 on both axes, so the grid goes to 20 - 6 = 14 each way. Results are not written back,
  // so each update starts from 20 again.
  TGridRange Grid{20, 20, 12, 12, 32, 32};  // scrolled to the lower right
};

TEST_F(PageUpdateTest, WritesThePlayersCellKeepingItsMarks) {
  TMapCell& stored = Store->CellAt(2, 12, 7);
  // Trap, its kind and the flag must survive the write. Exit is planted for the opposite reason:
  // it belongs to what the page shows, and as this page has no exit link, the written cell gets 0.
  stored.Trap = 1;
  stored.TrapKind = kTrapKindByHand;
  stored.Flag = 1;
  stored.Exit = 1;
  testing::TSlots slots = testing::OpenSlots();
  slots[3] = testing::Door("/go6.gif");
  const auto result = Update(LabFrameset(NoCombat("Ур2 (12, 7)", slots)));
  EXPECT_TRUE(result.Ran);
  EXPECT_TRUE(result.CellWritten);
  EXPECT_EQ(result.Written, (std::vector<TCellPlace>{{2, 12, 7}}));
  EXPECT_TRUE(result.RepaintGrid);  // ShownLevel followed the page to 2
  EXPECT_TRUE(result.ShownLevelChanged);
  EXPECT_EQ(Store->CellAt(2, 12, 7),
            (TMapCell{wkPassage, wkPassage, wkPassage, wkIronDoor, 0, 0, 0, 1, 4, 1, 1}));
  // A side is shared by two cells, so the door on the player's left also becomes the right side of
  // the cell at x 11.
  EXPECT_EQ(Store->CellAt(2, 11, 7).Right, wkIronDoor);
  EXPECT_EQ(Store->VisitAt(2, 12, 7), 1);
  ASSERT_TRUE(result.Display);
  EXPECT_EQ(result.Display->Coords, "L-2 12x7");
  EXPECT_EQ(result.Scroll, (TGridScroll{14, 14}));
  EXPECT_FALSE(result.Error);
}

TEST_F(PageUpdateTest, TheReadersTrapMarkReachesTheWrittenCell) {
  TPageDocument page = NoCombat("Ур0 (3, 3)", testing::OpenSlots());
  page.Images = {{"title_img", "/img/trap_ally_01.jpg"}};
  // The reader marks the trap in the stored cell first; the write that follows has to take over
  // that mark together with the new sides.
  Update(LabFrameset(page));
  EXPECT_EQ(Store->CellAt(0, 3, 3).Trap, 1);
  EXPECT_EQ(Store->CellAt(0, 3, 3).TrapKind, 3);
  EXPECT_EQ(Store->CellAt(0, 3, 3).Known, 1);
}

TEST_F(PageUpdateTest, LevelPropagation) {
  struct TCase {
    int Level;
    int Slot, Digit;
    std::vector<TCellPlace> Written;
  };
  // The player's own cell comes first in Written, then the cell on the adjoining level, if there
  // is one.
  const TCase cases[] = {
      {3, 8, 6, {{3, 12, 7}, {4, 12, 7}}},  // a descent: a way up below
      {3, 2, 5, {{3, 12, 7}, {2, 12, 7}}},  // a way up: a descent above
      {9, 8, 6, {{9, 12, 7}}},              // nothing below the last level
      {0, 2, 5, {{0, 12, 7}}},              // nothing above the first
  };
  for (const TCase& c : cases) {
    Store = testing::FreshStore();
    Store->CellAt(4, 12, 6).Bottom = wkGoldDoor;
    Store->CellAt(4, 12, 7).Top = wkGoldDoor;
    Store->CellAt(4, 12, 7).TrapKind = 2;
    testing::TSlots slots = testing::OpenSlots();
    slots[static_cast<std::size_t>(c.Slot)] = Link(c.Digit);
    const auto result =
        Update(LabFrameset(NoCombat("Ур" + std::to_string(c.Level) + " (12, 7)", slots)));
    EXPECT_EQ(result.Written, c.Written) << c.Level;
    // Counts the visits at this place over all levels. A sum equal to the number of written places
    // shows that no other level was touched.
    int changedLevels = 0;
    for (int level = 0; level < kLevelCount; ++level)
      changedLevels += Store->VisitAt(level, 12, 7);
    EXPECT_EQ(changedLevels, static_cast<int>(c.Written.size()));
  }
  // The level below got its way up, Known and its visit; its other bytes stayed
  // and its neighbours got its sides, unknown ones left out.
  Store = testing::FreshStore();
  Store->CellAt(4, 12, 7).Top = wkGoldDoor;
  Store->CellAt(4, 12, 7).TrapKind = 2;
  // The red door is there to be replaced by the gold one, the Top of the level 4 cell. The wall is
  // there to survive, because that cell's Right is unknown and must not be passed on.
  Store->CellAt(4, 12, 6).Bottom = wkRedDoor;
  Store->CellAt(4, 13, 7).Left = wkWall;
  testing::TSlots slots = testing::OpenSlots();
  slots[8] = Link(6);
  Update(LabFrameset(NoCombat("Ур3 (12, 7)", slots)));
  TMapCell expected = TMapStore::BlankCell(mkLabyrinth, 12, 7);
  expected.Top = wkGoldDoor;
  expected.TrapKind = 2;
  expected.WayUp = 1;
  expected.Known = 1;
  EXPECT_EQ(Store->CellAt(4, 12, 7), expected);
  EXPECT_EQ(Store->CellAt(4, 12, 6).Bottom, wkGoldDoor);
  EXPECT_EQ(Store->CellAt(4, 13, 7).Left, wkWall);
  EXPECT_EQ(Store->CellAt(3, 12, 7).WayDown, 1);
}

TEST_F(PageUpdateTest, AWayDownSeenAgainGivesTheLevelBelowItsWayUpAgain) {
  testing::TSlots slots = testing::OpenSlots();
  slots[8] = Link(6);
  const TPageDocument page = LabFrameset(NoCombat("Ур3 (12, 7)", slots));
  Update(page);
  Store->CellAt(4, 12, 7).WayUp = 0;  // the level below lost it since
  // Skipping the write whenever the player's cell is unchanged would leave the level below without
  // its way up.
  const auto result = Update(page);   // the player's own cell is as stored
  EXPECT_TRUE(result.CellWritten);
  EXPECT_EQ(Store->CellAt(4, 12, 7).WayUp, 1);
}

TEST_F(PageUpdateTest, ABusyBrowserStopsEverything) {
  const auto result = Update(LabFrameset(NoCombat("Ур2 (12, 7)", testing::OpenSlots())), true);
  EXPECT_FALSE(result.Ran);
  EXPECT_FALSE(result.Scroll);
  EXPECT_EQ(Store->PlayerX, -1);
  EXPECT_EQ(Store->InMaze, 0);
}

TEST_F(PageUpdateTest, ConversionErrorsStopBeforeTheCellAndTheScroll) {
  testing::TSlots slots = testing::OpenSlots();
  // The position is read before the neighbourhood, so the bad link digit fails only after (12, 7)
  // has been stored.
  slots[5] = "<a onclick=javascript:goTo(r)>";
  auto result = Update(LabFrameset(NoCombat("Ур2 (12, 7)", slots)));
  ASSERT_TRUE(result.Error);
  EXPECT_EQ(result.Error->Kind, peConversion);
  EXPECT_FALSE(result.Scroll);
  EXPECT_TRUE(result.Written.empty());
  EXPECT_EQ(Store->PlayerX, 12);  // what was read before stays
  EXPECT_EQ(Store->CellAt(2, 12, 7).Known, 0);

  TPageDocument page = NoCombat("Ур2 (12, 8)", testing::OpenSlots());
  // The first division succeeds and its 7 is still reported for the panel, although the second one
  // ends the update with an error.
  page.Divs = {testing::Division("hru", "Выносливость: 7"), testing::Division("hru", "x: y")};
  result = Update(LabFrameset(page));
  ASSERT_TRUE(result.Error);
  EXPECT_EQ(result.StaminaPanel, 7);
  EXPECT_EQ(Store->PlayerY, 8);
  EXPECT_FALSE(result.Scroll);
}

TEST_F(PageUpdateTest, PagesThatWriteNoCellStillScroll) {
  // No labyrinth page.
  auto result = Update(LabFrameset(NoCombat("Ур2 (12, 7)", testing::OpenSlots()), false));
  EXPECT_EQ(Store->InMaze, 0);
  EXPECT_FALSE(result.CellWritten);
  EXPECT_FALSE(result.Display);
  EXPECT_EQ(result.Scroll, (TGridScroll{14, 14}));
  // A labyrinth page with too short a neighbourhood: position, level and
  // scroll change, the map does not.
  TPageDocument page = NoCombat("Ур5 (30, 30)", testing::OpenSlots());
  // Without the last row the list has 1 + 2 + 6 = 9 entries instead of 12, which means no
  // neighbourhood rather than an error.
  page.Tables[1].Rows.pop_back();
  result = Update(LabFrameset(page));
  EXPECT_EQ(Store->InMaze, 1);
  EXPECT_FALSE(result.CellWritten);
  EXPECT_EQ(Store->ShownLevel, 5);
  EXPECT_EQ(Store->CellAt(5, 30, 30), TMapStore::BlankCell(mkLabyrinth, 30, 30));
  // Cell 30 lies beyond the right margin, so the scroll aims for 20 + 6 = 26 but is held at 32 -
  // 12 = 20, the last start that fills the view.
  EXPECT_EQ(result.Scroll, (TGridScroll{20, 20}));
  // Out of the map's bounds: no cell.
  result = Update(LabFrameset(NoCombat("Ур5 (31, 30)", testing::OpenSlots())));
  EXPECT_FALSE(result.CellWritten);
}

TEST_F(PageUpdateTest, ExternalModeWithoutABrowserOnlyScrolls) {
  Store->InMaze = 1;
  const auto result = PageUpdate(*Store, State, TPageUpdateInput{false, true, nullptr, Grid});
  EXPECT_TRUE(result.Ran);
  // With no document to search, the value set above is neither reset nor read anew.
  EXPECT_EQ(Store->InMaze, 1);
  EXPECT_FALSE(result.CellWritten);
  // The position is still unknown, (-1, -1), which counts as left of and above the view and moves
  // the grid by 6 toward the first cell.
  EXPECT_EQ(result.Scroll, (TGridScroll{14, 14}));
}

TEST_F(PageUpdateTest, ForestCellsAreWrittenWithoutLevels) {
  Store = testing::FreshStore(mkForest);
  Store->ForestIndex = 5;
  testing::TSlots slots = testing::OpenSlots();
  slots[8] = Link(6);
  const auto result = Update(LabFrameset(NoCombat("Ур1 (100, 100)", slots)));
  // The place carries the page's level 1, but the cell itself is kept under forest 5 at level 0.
  // The way down adds no second place, as a forest has no level below.
  EXPECT_EQ(result.Written, (std::vector<TCellPlace>{{1, 100, 100}}));
  const TMapCell& cell = Store->CellAt(mkForest, 5, 0, 100, 100);
  EXPECT_EQ(cell.WayDown, 1);
  EXPECT_EQ(cell.TrapKind, kTrapKindForestBlank);
  EXPECT_EQ(Store->CellAt(mkForest, 5, 0, 99, 100).Right, wkPassage);
}

TEST_F(PageUpdateTest, RecordedPagesReplay) {
  // Must be set before the first update, since the mob text is filtered by these names while the
  // page is read.
  State.MobList.Items = {"Скелет", "Гоблин"};
  auto first = ReadPageSnapshotFile(KRONVEL_TEST_DATA "/pages/lab_level3_stairs.json");
  auto second = ReadPageSnapshotFile(KRONVEL_TEST_DATA "/pages/lab_level4.json");
  ASSERT_TRUE(first && second);
  // The order matters: the level 3 page goes first, and its stairs also change the levels next to
  // it before the second page arrives.
  PageUpdate(*Store, State, PageUpdateInputOf(*first, false, Grid));
  const auto result = PageUpdate(*Store, State, PageUpdateInputOf(*second, false, Grid));
  EXPECT_EQ(Store->CellAt(3, 12, 7),
            (TMapCell{wkPassage, wkWall, wkPassage, wkGreenDoor, 1, 1, 0, 1, 1, 1, 0}));
  EXPECT_EQ(Store->CellAt(4, 12, 7).WayUp, 1);
  EXPECT_EQ(Store->LutAt(3, 12, 7).Mob->Text, "Скелет\rГоблин\r");
  EXPECT_EQ(Store->Stamina, 120);
  ASSERT_TRUE(result.Display);
  // The store started blank, so both descents listed here were entered by these two updates.
  EXPECT_EQ(result.Display->Descents, "L-2 12x7; L-3 12x7; ");
}

}  // namespace
}  // namespace kronvel

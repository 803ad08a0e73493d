/*
 * Exercises the commands behind manual map editing. The marker functions work directly on a
 * TLevelMarkers list and change it in place. MarkTrap, RemoveTrap, SetFlag and SetDescent look up
 * the shown map in the store and hand back the cells to write, while ClearCellInfo empties the
 * stored texts itself. Cell tests therefore choose MapKind, map index and ShownLevel first, and
 * put a result into the store by hand when the next command should build on it.
 */
#include "map/MapEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kronvel {
namespace {

// Keeps list order, so one comparison checks content, order and number of markers together.
std::vector<std::string> Texts(const TLevelMarkers& markers) {
  std::vector<std::string> texts;
  for (const TMarker& marker : markers.Items)
    texts.push_back(marker.Text);
  return texts;
}

TEST(MarkerCommands, QuickMarkersNumberARunAndAnEmptyEditTakesTheNextNumber) {
  TLevelMarkers markers;
  int counter = 0;
  for (int x : {3, 4, 5}) {
    // The cell is still empty, so MarkerTextAt yields no text and QuickMarkerText takes the next
    // number from the shared counter: 1, 2, 3.
    SetMarker(markers, 2, x, 7, QuickMarkerText(MarkerTextAt(markers, 2, x, 7), counter));
  }
  EXPECT_EQ(Texts(markers), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(MarkerTextAt(markers, 2, 3, 7), "1");  // offered for editing
  // The counter stands at 3, so the emptied text becomes "4". The marker is replaced in its old
  // list position instead of being appended.
  SetMarker(markers, 2, 3, 7, QuickMarkerText("", counter));
  EXPECT_EQ(Texts(markers), (std::vector<std::string>{"4", "2", "3"}));
  EXPECT_EQ(markers.Count, 3);
}

TEST(MarkerCommands, TextIsCutToHundredFiftyCharacters) {
  TLevelMarkers markers;
  std::string cyrillic;
  for (int i = 0; i < 200; ++i)
    cyrillic += "ж";
  SetMarker(markers, 0, 1, 1, cyrillic);
  // The limit counts characters: 400 bytes go in and 300 stay. A cut at 150 bytes would leave just
  // 75 letters.
  EXPECT_EQ(markers.Items[0].Text.size(), 300u);  // 150 two-byte characters
  SetMarker(markers, 0, 1, 1, std::string(200, 'a'));
  ASSERT_EQ(markers.Items.size(), 1u);
  EXPECT_EQ(markers.Items[0].Text, std::string(150, 'a'));
}

TEST(MarkerCommands, MarkersBelongToTheirLevelAndCell) {
  TLevelMarkers markers;
  SetMarker(markers, 1, 5, 5, "one");
  SetMarker(markers, 2, 5, 5, "two");
  SetMarker(markers, 1, 5, 6, "three");
  EXPECT_EQ(MarkerTextAt(markers, 2, 5, 5), "two");
  EXPECT_EQ(markers.Items[1].Level, 2);
  // Level is part of the key: (5, 5) is marked on levels 1 and 2, yet deleting there on level 3
  // finds nothing.
  EXPECT_FALSE(DeleteMarker(markers, 3, 5, 5));
  EXPECT_EQ(markers.Items.size(), 3u);
}

TEST(MarkerCommands, DeletingKeepsTheOrderOfTheRest) {
  const struct {
    int X;
    std::vector<std::string> Left;
  } cases[] = {{2, {"A", "C"}}, {3, {"A", "B"}}, {1, {"B", "C"}}};
  // Removes the middle, the last and the first marker in turn. Filling the gap with the last item
  // would turn A, B, C into C, B when A goes, and the third case would fail.
  for (const auto& c : cases) {
    TLevelMarkers markers;
    SetMarker(markers, 0, 1, 1, "A");
    SetMarker(markers, 0, 2, 1, "B");
    SetMarker(markers, 0, 3, 1, "C");
    EXPECT_TRUE(DeleteMarker(markers, 0, c.X, 1));
    EXPECT_EQ(Texts(markers), c.Left) << c.X;
    EXPECT_EQ(markers.Count, 2);
  }
}

TEST(MarkerCommands, DeleteQuestionQuotesTheTrimmedText) {
  EXPECT_EQ(DeleteMarkerQuestion("Удалить?", " \t клад  \r\n"), "Удалить?\r\"клад\"?");
  EXPECT_EQ(DeleteMarkerQuestion("Q", ""), "Q\r\"\"?");
}

class CellCommands : public ::testing::Test {
 protected:
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
};

TEST_F(CellCommands, HandMarkedTrapKeepsTheCellAndSetsKindFour) {
  Store->ShownLevel = 3;
  Store->LabIndex = 1;
  // A reference into the store: the door set through it is what MarkTrap sees, and assigning to it
  // later applies the returned write.
  TMapCell& cell = Store->CellAt(mkLabyrinth, 1, 3, 6, 8);
  cell.Top = wkRedDoor;
  const auto write = MarkTrap(*Store, 6, 8);
  ASSERT_TRUE(write);
  TMapCell expected = cell;
  expected.Trap = 1;
  expected.TrapKind = 4;
  EXPECT_EQ(*write, (TCellWrite{3, 6, 8, expected}));
  cell = expected;
  const auto removed = RemoveTrap(*Store, 6, 8);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->Cell.Trap, 0);
  // Removal clears Trap alone; the kind stays behind, so TrapKind says nothing unless Trap is set.
  EXPECT_EQ(removed->Cell.TrapKind, 4);
}

TEST_F(CellCommands, DescentLinksTheCellBelow) {
  Store->ShownLevel = 3;
  const auto writes = SetDescent(*Store, 5, 7, true);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].Level, 3);
  EXPECT_EQ(writes[0].Cell.WayDown, 1);
  EXPECT_EQ(writes[0].Cell.WayUp, 0);
  EXPECT_EQ(writes[1].Level, 4);
  EXPECT_EQ(writes[1].X, 5);
  EXPECT_EQ(writes[1].Y, 7);
  EXPECT_EQ(writes[1].Cell.WayUp, 1);
  EXPECT_EQ(writes[1].Cell.WayDown, 0);

  // A descent is recorded in two cells, WayDown above and WayUp below, so both are set here for
  // the removal to clear.
  Store->CellAt(mkLabyrinth, 0, 3, 5, 7).WayDown = 1;
  Store->CellAt(mkLabyrinth, 0, 4, 5, 7).WayUp = 1;
  const auto removed = SetDescent(*Store, 5, 7, false);
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0].Cell.WayDown, 0);
  EXPECT_EQ(removed[1].Cell.WayUp, 0);
}

TEST_F(CellCommands, DescentOnTheLowestLevelWritesOnlyThatLevel) {
  Store->ShownLevel = 9;
  const auto writes = SetDescent(*Store, 5, 7, true);
  // Level 9 has no level below it to carry the matching WayUp, so the second write is dropped.
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].Level, 9);
}

TEST_F(CellCommands, CommandsDoNothingWhereTheyHaveNoEffect) {
  EXPECT_FALSE(MarkTrap(*Store, 0, 5));       // ruler
  EXPECT_FALSE(MarkTrap(*Store, 31, 5));      // beyond a labyrinth
  EXPECT_FALSE(SetFlag(*Store, 5, 5, true));  // labyrinth shown
  // Only the ten levels 0..9 can be written.
  Store->MapKind = mkCastle;
  const std::pair<int, bool> levels[] = {
      {-1, false}, {0, true}, {9, true}, {10, false}, {12, false}};
  for (const auto& [level, acts] : levels) {
    Store->ShownLevel = level;
    EXPECT_EQ(MarkTrap(*Store, 5, 5).has_value(), acts) << level;
    EXPECT_EQ(SetFlag(*Store, 5, 5, true).has_value(), acts) << level;
    EXPECT_EQ(ClearCellInfo(*Store, 5, 5), acts) << level;
  }
  Store->ShownLevel = 0;
  // Forests take neither descents nor flags, but traps work up to their far corner (100, 100).
  Store->MapKind = mkForest;
  EXPECT_TRUE(SetDescent(*Store, 5, 5, true).empty());
  EXPECT_FALSE(SetFlag(*Store, 5, 5, true));
  const auto trap = MarkTrap(*Store, 100, 100);
  ASSERT_TRUE(trap);
  EXPECT_EQ(trap->Cell.Trap, 1);
}

TEST_F(CellCommands, FlagsOnCastles) {
  Store->MapKind = mkCastle;
  Store->CastleIndex = 2;
  Store->ShownLevel = 1;
  const auto flag = SetFlag(*Store, 40, 40, true);
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->Cell.Flag, 1);
  EXPECT_EQ(flag->Cell, [&] {
    TMapCell cell = Store->CellAt(mkCastle, 2, 1, 40, 40);
    cell.Flag = 1;
    return cell;
  }());
  Store->CellAt(mkCastle, 2, 1, 40, 40).Flag = 1;
  EXPECT_EQ(SetFlag(*Store, 40, 40, false)->Cell.Flag, 0);
}

TEST_F(CellCommands, ClearCellInfoEmptiesOnlyThatCellsTexts) {
  Store->MapKind = mkCastle;
  Store->ShownLevel = 2;
  // TCellTexts refers to the stored texts: filling it fills the store, and after the clearing the
  // same object shows them empty.
  TCellTexts castle = Store->LutAt(mkCastle, 0, 2, 4, 4);
  castle.Loot = {"(1) ключ", "pickUp(1)"};
  *castle.Mob = {"Крыса\r\n", "attack(1)"};
  Store->LutAt(mkCastle, 0, 3, 4, 4).Loot.Text = "other level";
  Store->LutAt(mkForest, 0, 0, 4, 4).Loot.Text = "forest";
  const TMapCell before = Store->CellAt(mkCastle, 0, 2, 4, 4);
  ASSERT_TRUE(ClearCellInfo(*Store, 4, 4));
  EXPECT_TRUE(castle.Loot.Text.empty() && castle.Loot.Script.empty());
  EXPECT_TRUE(castle.Mob->Text.empty() && castle.Mob->Script.empty());
  EXPECT_EQ(Store->LutAt(mkCastle, 0, 3, 4, 4).Loot.Text, "other level");
  EXPECT_EQ(Store->LutAt(mkForest, 0, 0, 4, 4).Loot.Text, "forest");
  EXPECT_EQ(Store->CellAt(mkCastle, 0, 2, 4, 4), before);
  EXPECT_FALSE(ClearCellInfo(*Store, 41, 4));
}

}  // namespace
}  // namespace kronvel

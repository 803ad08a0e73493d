/*
 * Checks what the hint over a map cell tells: its lines and their order, which players count as
 * standing on the shown map, the text of each trap kind, and when the pointer's move to another
 * cell calls for a new hint. The CellHint tests fill a store and compare the whole list of lines,
 * so a missing, extra or misplaced line fails them. OnShownMap, TrapEffect and TCellHintTracker
 * are also tested on their own.
 */
#include "map/CellHint.h"

#include <gtest/gtest.h>

#include <vector>

namespace kronvel {
namespace {

class CellHintTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
};

TEST_F(CellHintTest, BlankCellHasOnlyItsCoordinates) {
  const TCellHint hint = CellHint(*Store, 5, 9, {});
  EXPECT_EQ(hint.X, 5);
  EXPECT_EQ(hint.Y, 9);
  EXPECT_TRUE(hint.Lines.empty());
  EXPECT_TRUE(CellHint(*Store, 31, 9, {}).Lines.empty());  // off a labyrinth's cells
}

TEST_F(CellHintTest, EveryLineInItsOrder) {
  Store->MapKind = mkCastle;
  Store->LabIndex = 1;
  Store->ShownLevel = 0;
  TMapCell& cell = Store->CellAt(mkCastle, 0, 0, 3, 4);
  // The four walls add no line to the hint. The trap line expected below carries the effect of
  // kind 1, set here along with the other ones.
  cell = {wkWall, wkWall, wkWall, wkWall, 1, 1, 1, 1, 1, 1, 1};
  // The first number is the level: with level 0 shown, the marker on level 1 stays out although it
  // has the same coordinates.
  Store->CastleMarkers[0].Items = {{0, 3, 4, "A"}, {1, 3, 4, "other level"}};
  // Though texts is a local object, what is written through it reaches the store, as the expected
  // mob and loot lines show.
  TCellTexts texts = Store->LutAt(mkCastle, 0, 0, 3, 4);
  texts.Loot.Text = "(2) Ключ";
  texts.Mob->Text = "Крыса\r\nВолк\r\n";
  // Far differs from Ann only in the last coordinate and Other only in the second number, yet both
  // are left out. Ann and Bob keep their order in the list.
  const std::vector<TPlayerSpot> players = {
      {"Ann", 0, 1, 3, 4}, {"Far", 0, 1, 3, 5}, {"Other", 0, 0, 3, 4}, {"Bob", 0, 1, 3, 4}};
  const std::vector<TCellHintLine> lines = {{hlExit, ""},
                                            {hlWayUp, ""},
                                            {hlWayDown, ""},
                                            {hlTrap, "-1 к регену, Травматическая"},
                                            {hlFlag, ""},
                                            {hlPlayer, "Ann"},
                                            {hlPlayer, "Bob"},
                                            {hlMarker, "A"},
                                            {hlMob, "Крыса\r\nВолк\r\n"},
                                            {hlLoot, "(2) Ключ"}};
  EXPECT_EQ(CellHint(*Store, 3, 4, players).Lines, lines);
}

// A trap the game gave no kind for shows no effect.
TEST_F(CellHintTest, ForestTrapWithoutKnownKindHasNoEffect) {
  Store->MapKind = mkForest;
  Store->ForestIndex = 3;
  Store->CellAt(mkForest, 3, 0, 50, 60).Trap = 1;  // TrapKind stays 255
  Store->LutAt(mkForest, 3, 0, 50, 60).Loot.Text = "Гриб";
  // The trap still gets its line, with an empty text.
  const std::vector<TCellHintLine> lines = {{hlTrap, ""}, {hlLoot, "Гриб"}};
  EXPECT_EQ(CellHint(*Store, 50, 60, {}).Lines, lines);
}

TEST(OnShownMapTest, APlayerIsDrawnOnlyOnHisMapAndLevel) {
  auto store = TMapStore::Create();
  store->MapKind = mkCastle;
  store->CastleIndex = 2;
  store->ShownLevel = 3;
  const auto spot = [](TMapKind kind, int castle, int level, int x, int y) {
    TPlayerSpot player;
    player.Kind = kind;
    player.CastleNo = castle;
    player.Level = level;
    player.X = x;
    player.Y = y;
    return player;
  };
  // Each row expecting false breaks one condition: a coordinate outside 1 to 40, another castle,
  // another level, or another kind of map.
  struct TCase {
    TPlayerSpot Player;
    bool Shown;
  } cases[] = {
      {spot(mkCastle, 2, 3, 40, 40), true},   {spot(mkCastle, 2, 3, 41, 40), false},
      {spot(mkCastle, 2, 3, 1, 1), true},     {spot(mkCastle, 2, 3, 0, 1), false},
      {spot(mkCastle, 2, 3, 5, 41), false},   {spot(mkCastle, 1, 3, 5, 5), false},
      {spot(mkCastle, 2, 2, 5, 5), false},    {spot(mkCastle, 2, 4, 5, 5), false},
      {spot(mkLabyrinth, 2, 3, 5, 5), false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(OnShownMap(*store, c.Player), c.Shown)
        << c.Player.CastleNo << " " << c.Player.Level << " " << c.Player.X << "x" << c.Player.Y;
  }
  // A forest has one level: his, whatever it says.
  store->MapKind = mkForest;
  store->ForestIndex = 7;
  // Level 9 does not hide him in a forest; only the forest's number does, as 7 against 6 shows.
  // Cell 100, 100 is still on the map.
  TPlayerSpot walker = spot(mkForest, 0, 9, 100, 100);
  walker.ForestNo = 7;
  EXPECT_TRUE(OnShownMap(*store, walker));
  walker.ForestNo = 6;
  EXPECT_FALSE(OnShownMap(*store, walker));
}

TEST(TrapEffectTest, OnlyTheFiveKindsHaveText) {
  EXPECT_EQ(TrapEffect(0), "-10 к жизни");
  EXPECT_EQ(TrapEffect(3), "-12 жизни, Травматическая");
  EXPECT_EQ(TrapEffect(4), "Неизвестная");
  EXPECT_EQ(TrapEffect(5), "");
  EXPECT_EQ(TrapEffect(255), "");
}

TEST(CellHintTrackerTest, BuildsOncePerCellEntered) {
  TCellHintTracker tracker;
  EXPECT_TRUE(tracker.Enter(mkLabyrinth, 3, 4));
  EXPECT_FALSE(tracker.Enter(mkLabyrinth, 3, 4));
  EXPECT_FALSE(tracker.Enter(mkLabyrinth, 0, 4));  // ruler: keeps the hint
  EXPECT_FALSE(tracker.Enter(mkLabyrinth, 3, 4));
  EXPECT_TRUE(tracker.Enter(mkLabyrinth, 3, 5));
  // 31 lies past the 30 cells of a labyrinth's side but within the 40 of a castle's, so the same
  // coordinates count as a new cell only on the next line.
  EXPECT_FALSE(tracker.Enter(mkLabyrinth, 31, 5));
  EXPECT_TRUE(tracker.Enter(mkCastle, 31, 5));
}

}  // namespace
}  // namespace kronvel

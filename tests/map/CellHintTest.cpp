#include "map/CellHint.h"

#include <gtest/gtest.h>

#include <vector>

#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

class CellHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LangTable() = {{"STR1", "Выход"},   {"STR2", "Вверх"},   {"STR3", "Спуск"},
                   {"STR4", "Ловушка"}, {"STR5", "Игрок: "}, {"STR6", "Маркер: "},
                   {"STR7", "Мобы:"},   {"STR8", "Лут:"},    {"STR32", "Флаг"}};
  }
  void TearDown() override { LangTable().clear(); }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
};

TEST_F(CellHintTest, BlankCellShowsItsCoordinates) {
  EXPECT_EQ(CellHint(*Store, 5, 9, {}), "5x9");
}

TEST_F(CellHintTest, DescentTrapAndMarker) {
  Store->ShownLevel = 2;
  TMapCell& cell = Store->CellAt(mkLabyrinth, 0, 2, 12, 7);
  cell.Known = 1;
  cell.WayDown = 1;
  cell.Trap = 1;
  cell.TrapKind = 4;
  Store->LabMarkers[0].Items = {{2, 12, 7, "A"}, {3, 12, 7, "other level"}};
  EXPECT_EQ(CellHint(*Store, 12, 7, {}), "12x7\rСпуск\rЛовушка Неизвестная\rМаркер: A");
}

TEST_F(CellHintTest, EveryLineInItsOrder) {
  Store->MapKind = mkCastle;
  Store->LabIndex = 1;
  TMapCell& cell = Store->CellAt(mkCastle, 0, 0, 3, 4);
  cell = {wkWall, wkWall, wkWall, wkWall, 1, 1, 1, 1, 1, 1, 1};
  TCellTexts texts = Store->LutAt(mkCastle, 0, 0, 3, 4);
  texts.Loot.Text = "(2) Ключ";
  texts.Mob->Text = "Крыса\r\nВолк\r\n";
  const std::vector<TPlayerSpot> players = {
      {"Ann", 0, 1, 3, 4}, {"Far", 0, 1, 3, 5}, {"Other", 0, 0, 3, 4}, {"Bob", 0, 1, 3, 4}};
  EXPECT_EQ(CellHint(*Store, 3, 4, players),
            "3x4\rВыход\rВверх\rСпуск\rЛовушка -1 к регену, Травматическая\rФлаг"
            "\rИгрок: Ann\rИгрок: Bob\rМобы:\rКрыса\r\nВолк\r\n\rЛут:\r(2) Ключ");
}

TEST_F(CellHintTest, ForestShowsLootAndATrapWithoutKnownKind) {
  Store->MapKind = mkForest;
  Store->ForestIndex = 3;
  Store->CellAt(mkForest, 3, 0, 50, 60).Trap = 1;  // TrapKind stays 255
  Store->LutAt(mkForest, 3, 0, 50, 60).Loot.Text = "Гриб";
  EXPECT_EQ(CellHint(*Store, 50, 60, {}), "50x60\rЛовушка\rЛут:\rГриб");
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
  EXPECT_FALSE(tracker.Enter(mkLabyrinth, 31, 5));
  EXPECT_TRUE(tracker.Enter(mkCastle, 31, 5));
}

}  // namespace
}  // namespace kronvel

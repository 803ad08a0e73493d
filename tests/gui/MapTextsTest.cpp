/*
 * Checks the wording of the hint for a map cell and of two percentages on the status panel. The
 * fixture fills the language table with known labels and creates a fresh store; its tests set
 * cells, markers, texts and players there and compare the whole hint, so the order of lines and
 * their separators count too. The remaining tests build their input by hand and take the expected
 * labels from each shipped language.
 */
#include "app/MapTexts.h"

#include <gtest/gtest.h>

#include <vector>

#include "ShippedLanguage.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

class CellHintTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language table is shared by the whole process, so TearDown empties it again and no label
    // leaks into the next test.
    LangTable() = {{"STR1", "Выход"},   {"STR2", "Вверх"},   {"STR3", "Спуск"},
                   {"STR4", "Ловушка"}, {"STR5", "Игрок: "}, {"STR6", "Маркер: "},
                   {"STR7", "Мобы:"},   {"STR8", "Лут:"},    {"STR32", "Флаг"}};
  }
  void TearDown() override { LangTable().clear(); }
  std::string Hint(int x, int y, std::span<const TPlayerSpot> players = {}) const {
    return CellHintText(CellHint(*Store, x, y, players));
  }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
};

TEST_F(CellHintTextTest, BlankCellShowsItsCoordinates) {
  EXPECT_EQ(Hint(5, 9), "5x9");
}

TEST_F(CellHintTextTest, DescentTrapAndMarker) {
  Store->ShownLevel = 2;
  TMapCell& cell = Store->CellAt(mkLabyrinth, 0, 2, 12, 7);
  cell.Known = 1;
  cell.WayDown = 1;
  cell.Trap = 1;
  cell.TrapKind = 4;
  // Both markers lie at 12x7, but the shown level is 2, so the one on level 3 must stay out of the
  // hint.
  Store->LabMarkers[0].Items = {{2, 12, 7, "A"}, {3, 12, 7, "other level"}};
  EXPECT_EQ(Hint(12, 7), "12x7\rСпуск\rЛовушка Неизвестная\rМаркер: A");
}

TEST_F(CellHintTextTest, EveryLineInItsOrder) {
  Store->MapKind = mkCastle;
  Store->LabIndex = 1;
  // The castle's cell is set under index 0 although LabIndex is 1, and the hint still finds it.
  // The forest test below differs: its cell lies under the index held in ForestIndex.
  TMapCell& cell = Store->CellAt(mkCastle, 0, 0, 3, 4);
  // The values follow the declaration order of TMapCell: four walls, then seven ones. Reordering
  // its members would silently change what is set here.
  cell = {wkWall, wkWall, wkWall, wkWall, 1, 1, 1, 1, 1, 1, 1};
  TCellTexts texts = Store->LutAt(mkCastle, 0, 0, 3, 4);
  texts.Loot.Text = "(2) Ключ";
  texts.Mob->Text = "Крыса\r\nВолк\r\n";
  // Ann and Bob match the cell and appear in list order. Far is one row off, and Other differs
  // from them in the second number, so neither gets a line.
  const std::vector<TPlayerSpot> players = {
      {"Ann", 0, 1, 3, 4}, {"Far", 0, 1, 3, 5}, {"Other", 0, 0, 3, 4}, {"Bob", 0, 1, 3, 4}};
  EXPECT_EQ(Hint(3, 4, players),
            "3x4\rВыход\rВверх\rСпуск\rЛовушка -1 к регену, Травматическая\rФлаг"
            "\rИгрок: Ann\rИгрок: Bob\rМобы:\rКрыса\r\nВолк\r\n\rЛут:\r(2) Ключ");
}

TEST_F(CellHintTextTest, ForestShowsLootAndATrapWithoutKnownKind) {
  Store->MapKind = mkForest;
  Store->ForestIndex = 3;
  Store->CellAt(mkForest, 3, 0, 50, 60).Trap = 1;  // TrapKind stays 255
  Store->LutAt(mkForest, 3, 0, 50, 60).Loot.Text = "Гриб";
  EXPECT_EQ(Hint(50, 60), "50x60\rЛовушка\rЛут:\rГриб");
}

// Each label of a hint line has its key, and both shipped languages carry it.
TEST(CellHintTextInBothLanguages, EveryLabelHasItsKey) {
  // The text after a label is joined in three ways: the name of a trap follows a space, a player
  // or marker follows directly because the shipped label brings its own ending, and mobs and loot
  // begin a new line after "\r".
  struct TRow {
    TCellHintLine Line;
    const char* Key;
    const char* After;  // what follows the key's text on the hint
  } rows[] = {
      {{hlExit, ""}, "str1", ""},
      {{hlWayUp, ""}, "str2", ""},
      {{hlWayDown, ""}, "str3", ""},
      {{hlTrap, ""}, "str4", ""},
      {{hlTrap, "Неизвестная"}, "str4", " Неизвестная"},
      {{hlFlag, ""}, "str32", ""},
      {{hlPlayer, "Ann"}, "str5", "Ann"},
      {{hlMarker, "A"}, "str6", "A"},
      {{hlMob, "Крыса"}, "str7", "\rКрыса"},
      {{hlLoot, "Гриб"}, "str8", "\rГриб"},
  };
  for (const char* file : test::kShippedLanguageFiles) {
    const test::TShippedLanguage language(file);
    for (const TRow& row : rows) {
      SCOPED_TRACE(std::string(file) + " " + row.Key);
      // Expecting the language's own text lets a label be reworded in its file without breaking
      // this test; a wrong key still fails it.
      EXPECT_EQ(CellHintText({7, 8, {row.Line}}), "7x8\r" + language.Text(row.Key) + row.After);
    }
  }
}

TEST(StatusPanelTexts, KnownPercentAndStaminaAfterTheirKeys) {
  LangTable() = {{"STR40", "Изучено"}, {"STR41", "Выносливость"}};
  EXPECT_EQ(KnownPercentText(0), "Изучено 0%");
  EXPECT_EQ(KnownPercentText(15), "Изучено 15%");
  EXPECT_EQ(StaminaPanelText(98), "Выносливость 98%");
  EXPECT_EQ(StaminaPanelText(100), "Выносливость 100%");
  for (const char* file : test::kShippedLanguageFiles) {
    const test::TShippedLanguage language(file);
    EXPECT_EQ(KnownPercentText(10), language.Text("str40") + " 10%") << file;
    EXPECT_EQ(StaminaPanelText(97), language.Text("str41") + " 97%") << file;
  }
}

}  // namespace
}  // namespace kronvel

/*
 * Checks the wording of undo and redo steps, first with an empty language table, which gives the
 * built-in Russian texts, then with entries that replace them.
 */
#include <gtest/gtest.h>

#include "app/StepTexts.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

TEST(StepTexts, TheMenuItemsNameTheStepAndWhere) {
  LangTable().clear();  // the designed texts
  const struct {
    TStepName Step;
    const char* Said;
  } rows[] = {
      {{skMarkerSet, mkLabyrinth, 0, 2, 5, 9, {}}, "маркер 5x9"},
      {{skTrapRemoved, mkCastle, 1, 0, 30, 1, {}}, "удаление ловушки 30x1"},
      {{skLevelVisitsCleared, mkLabyrinth, 0, 3, -1, -1, {}}, "очистка перемещений уровня 3"},
      {{skMapsReset, mkForest, -1, -1, -1, -1, {}}, "очистка карты"},
      {{skKindLoaded, mkLabyrinth, -1, -1, -1, -1, "/home/a/maps/22-12_nick.qrx"},
       "загрузка 22-12_nick.qrx"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(StepText(row.Step).toStdString(), row.Said);
  EXPECT_EQ(UndoCaption(rows[0].Step).toStdString(), "Отменить: маркер 5x9");
  // Without a step the caption is the bare word, with no colon.
  EXPECT_EQ(RedoCaption(std::nullopt).toStdString(), "Повторить");
}

TEST(StepTexts, ComeFromTheLanguageFile) {
  // The cell 5x9 takes the place of %1, and the result follows the caption after a colon.
  LangTable() = {{"MAINFORM.UNDOITEM", "Undo"}, {"MAINFORM.STEPMARKER", "marker %1"}};
  EXPECT_EQ(UndoCaption(TStepName{skMarkerSet, mkLabyrinth, 0, 0, 5, 9, {}}).toStdString(),
            "Undo: marker 5x9");
  LangTable().clear();
}

}  // namespace
}  // namespace kronvel

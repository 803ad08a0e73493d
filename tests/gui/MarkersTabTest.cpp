/*
 * Checks the tab that lists the labyrinth's markers against a real main form. Markers are applied
 * through the form's maps, and the list must follow each change, undo included, while staying
 * sorted and filtered. From a row the tests go on to the map by a double click, and to the route
 * search by the button and the popup menu, reading the result from the route's picture and from
 * the calls of the scripted dialogs.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "TScriptedDialogs.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TMarkersTab.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"
#include "settings/LanguageFiles.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

class MarkersTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LangTable() = {{"STR12", "Путь не найден!"}};
    Form = std::make_unique<TMainForm>(Fakes.Parts(&Dialogs));
    Form->resize(900, 700);
    Form->FormCreate();
  }
  void TearDown() override {
    // The form goes first, while the language table still holds its texts; the table is shared
    // with later tests and is emptied after that.
    Form.reset();
    LangTable().clear();
  }
  TMarkersTab& Page() { return test::MarkerPage(*Form); }
  QStringList Column(int column) {
    QStringList texts;
    const QTreeWidget& list = *Page().MarkerList;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
      texts << list.topLevelItem(i)->text(column);
    return texts;
  }
  // Goes through Apply and not straight to the store, which is what lets the list follow and Undo
  // take the marker back.
  void Mark(int level, int x, int y, const char* text) {
    Form->Maps().Apply(TMarkerSet{level, x, y, text});
  }
  // Counts rows as the list shows them, after sorting and filtering, not in the order the markers
  // were added.
  void Choose(int row) { Page().MarkerList->setCurrentItem(Page().MarkerList->topLevelItem(row)); }

  test::TMainFormFakes Fakes;
  test::TScriptedDialogs Dialogs;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(MarkersTabTest, ListFollowsTheModelSortedAndFiltered) {
  const auto* pages = Form->findChild<QTabWidget*>(QStringLiteral("ConfigPages"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabText(pages->indexOf(&Page())), QStringLiteral("Маркеры"));
  Mark(2, 5, 5, "Сундук");
  Mark(0, 9, 1, "exit");
  Mark(0, 3, 2, "ключ");
  // Sorted by level and then by x: 3x2 stands before 9x1 although it was added later and its y is
  // larger.
  EXPECT_EQ(Column(2), (QStringList{"3x2", "9x1", "5x5"}));
  EXPECT_EQ(Column(1), (QStringList{"0", "0", "2"}));
  EXPECT_EQ(Column(3), (QStringList{"ключ", "exit", "Сундук"}));
  // The filter matches part of the text and ignores case for Cyrillic too.
  Page().FilterEdit->setText(QStringLiteral("СУНД"));
  EXPECT_EQ(Column(3), (QStringList{"Сундук"}));
  Page().FilterEdit->clear();
  ASSERT_TRUE(Form->Maps().Undo());  // the last marker goes
  EXPECT_EQ(Column(3), (QStringList{"exit", "Сундук"}));
  Form->Maps().Apply(TMarkerDeleted{0, 9, 1});
  EXPECT_EQ(Column(3), (QStringList{"Сундук"}));
  // The first column numbers the rows shown, so the marker left over becomes row 1.
  EXPECT_EQ(Column(0), (QStringList{"1"}));
}

TEST_F(MarkersTabTest, DoubleClickShowsTheLevelAndScrollsToTheMarker) {
  // Large cells in this small window keep the far corner out of a view that starts at 0, 0, so the
  // double click has to scroll.
  test::SetupsControl<QSpinBox>(test::Setups(*Form), "CellSizeSpin")->setValue(60);
  const int size = TMapStore::MapSize(mkLabyrinth);
  Mark(3, size - 1, size - 2, "далеко");
  test::Grid(*Form).SetView(0, 0);
  ASSERT_EQ(Form->Store().ShownLevel, 0);
  QTreeWidget& list = *Page().MarkerList;
  ASSERT_EQ(list.topLevelItemCount(), 1);
  emit list.itemDoubleClicked(list.topLevelItem(0), 0);
  EXPECT_EQ(Form->Store().ShownLevel, 3);
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 3);
  const TGridRange view = test::Grid(*Form).View();
  EXPECT_GT(view.LeftCol, 0);
  EXPECT_GT(view.TopRow, 0);
  EXPECT_LE(view.LeftCol, size - 1);
  // The marker's column must lie from LeftCol up to, but not including, LeftCol + VisibleCols; the
  // rows are checked likewise below.
  EXPECT_GT(view.LeftCol + view.VisibleCols, size - 1);
  EXPECT_LE(view.TopRow, size - 2);
  EXPECT_GT(view.TopRow + view.VisibleRows, size - 2);
}

TEST_F(MarkersTabTest, RouteHereSearchesFromThePlayerToTheMarker) {
  TMapStore& store = Form->Store();
  store.PlayerLevel = 1;
  store.PlayerX = 2;
  store.PlayerY = 2;
  // The way between (2, 2) and (2, 3) is entered on both cells, as the bottom of the upper and the
  // top of the lower.
  store.CellAt(mkLabyrinth, 0, 1, 2, 2).Bottom = wkPassage;
  store.CellAt(mkLabyrinth, 0, 1, 2, 3).Top = wkPassage;
  Mark(1, 2, 3, "цель");
  Mark(1, 7, 7, "за стеной");
  Choose(0);
  Page().RouteHereButton->click();
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  EXPECT_EQ(Form->Store().ShownLevel, 1);
  EXPECT_EQ(Form->Routes().Picture().StartX, 2);
  EXPECT_EQ(Form->Routes().Picture().StartY, 2);
  EXPECT_EQ(Form->Routes().Picture().FinishY, 3);
  // The track counts both ends: the player's cell and the marker's.
  EXPECT_EQ(Form->Routes().Picture().Track.size(), 2u);
  Choose(1);
  // The first entry of the popup menu starts the same search as the button. No way to (7, 7) is
  // known, so the user is told and the track is empty, yet the finish stays at the marker.
  Page().ListPopup->actions().first()->trigger();
  ASSERT_EQ(Dialogs.Calls.size(), 1);
  EXPECT_TRUE(
      Dialogs.Calls[0].endsWith(QStringLiteral("Путь не найден! Не хватает разведанных клеток")));
  EXPECT_EQ(Form->Routes().Picture().FinishX, 7);
  EXPECT_TRUE(Form->Routes().Picture().Track.empty());
  // A marker on another level than the player's is searched for across the
  // levels: first with no stair known, then with the way up known.
  Mark(0, 2, 3, "выше");
  Choose(0);
  // Sorting by level moves the new marker to the front, so row 0 is no longer the one chosen at
  // first.
  ASSERT_EQ(Page().Rows()[0].Level, 0);
  Page().RouteHereButton->click();
  ASSERT_EQ(Dialogs.Calls.size(), 2);
  EXPECT_TRUE(Dialogs.Calls[1].endsWith(
      QStringLiteral("Путь не найден! нет известной лестницы с уровня 1 на уровень 0")));
  EXPECT_EQ(Form->Store().ShownLevel, 0);
  EXPECT_TRUE(Form->Routes().Picture().Track.empty());
  // The player stands on this stair, so the way leads up to the same x and y on level 0 and from
  // there down one cell. The picture then holds the part of the route on level 0.
  store.CellAt(mkLabyrinth, 0, 1, 2, 2).WayUp = 1;
  store.CellAt(mkLabyrinth, 0, 0, 2, 2).Bottom = wkPassage;
  store.CellAt(mkLabyrinth, 0, 0, 2, 3).Top = wkPassage;
  Page().RouteHereButton->click();
  EXPECT_EQ(Dialogs.Calls.size(), 2);
  EXPECT_EQ(Form->Routes().Picture().TrackLevel, 0);
  EXPECT_EQ(Form->Routes().Picture().Track.size(), 2u);  // (2, 2) and (2, 3) of level 0
}

// While the position is unknown the route starts where it was set.
TEST_F(MarkersTabTest, RouteHereWithThePositionUnknownKeepsTheSetStart) {
  TMapStore& store = Form->Store();
  // A position of -1 counts as unknown, so the search has no player to start from.
  store.PlayerX = store.PlayerY = -1;
  store.CellAt(mkLabyrinth, 0, 1, 2, 2).Bottom = wkPassage;
  store.CellAt(mkLabyrinth, 0, 1, 2, 3).Top = wkPassage;
  // The end is given by x and y alone, with no level, and the route is still found through the
  // passages of level 1, where the marker is.
  Form->Maps().Apply(TRouteEndSet{reStart, 2, 2});
  Mark(1, 2, 3, "цель");
  Choose(0);
  Page().RouteHereButton->click();
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  EXPECT_EQ(Form->Routes().Picture().StartX, 2);
  EXPECT_EQ(Form->Routes().Picture().StartY, 2);
  EXPECT_EQ(Form->Routes().Picture().Track.size(), 2u);
}

}  // namespace
}  // namespace kronvel

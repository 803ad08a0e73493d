#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"
#include "settings/LanguageFiles.h"
#include "settings/TIniFile.h"
#include "view/TMapModel.h"

namespace kronvel {
namespace {

// The main window on a forest whose every inner side is a passage: the
// search from one corner to the other spreads over all of its cells.
class RouteSearchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TMainForm>(Fakes.Parts(nullptr));
    Form->FormCreate();
    TMapModel& maps = Form->Maps();
    const TMapModel::TBatch batch(maps);
    maps.Apply(TMapKindSelected{mkForest});
    const int size = TMapStore::MapSize(mkForest);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        TMapCell cell = TMapStore::BlankCell(mkForest, x, y);
        for (TWallKind* side : {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom}) {
          if (*side == wkUnknown)
            *side = wkPassage;
        }
        maps.Apply(TPageCellWritten{0, x, y, cell});
      }
    }
    maps.Apply(TRouteEndSet{reStart, 1, 1});
    maps.Apply(TRouteEndSet{reFinish, size, size});
  }

  QTemporaryDir Folder;
  TIniFile File{Folder.filePath(QStringLiteral("data.ini")).toStdString()};
  test::TMainFormFakes Fakes{&File};
  std::unique_ptr<TMainForm> Form;
};

// A page and a server cell that arrive while "Искать!" runs are handled
// after it: the search reads a store nothing changes under it, and the
// writes find the whole route drawn.
TEST_F(RouteSearchWindowTest, WritesArrivingDuringTheSearchWaitForItsEnd) {
  std::optional<std::size_t> routeWhenPageCame;
  std::optional<std::size_t> routeWhenServerCellCame;
  QMetaObject::invokeMethod(
      Form.get(),
      [&] {
        routeWhenPageCame = Form->Routes().Picture().Track.size();
        Form->Maps().Apply(TPageStateChanged{.PlayerX = 42, .PlayerY = 7});
      },
      Qt::QueuedConnection);
  QMetaObject::invokeMethod(
      Form.get(),
      [&] {
        routeWhenServerCellCame = Form->Routes().Picture().Track.size();
        TMapCell wall = TMapStore::BlankCell(mkForest, 50, 50);
        wall.Top = wall.Left = wall.Right = wall.Bottom = wkWall;
        Form->Maps().Apply(TServerMapCellReceived{{mkForest, 0, 0, 50, 50, wall}});
      },
      Qt::QueuedConnection);
  Form->Menus().FindMainItem->trigger();
  EXPECT_FALSE(routeWhenPageCame) << "a page was handled inside the search";
  EXPECT_FALSE(routeWhenServerCellCame) << "a server cell was handled inside the search";
  const std::size_t whole = Form->Routes().Picture().Track.size();
  EXPECT_EQ(whole, 2u * 100 - 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(routeWhenPageCame, whole);
  EXPECT_EQ(routeWhenServerCellCame, whole);
  EXPECT_EQ(Form->Maps().Store().PlayerX, 42);
  EXPECT_EQ(Form->Maps().Store().PlayerY, 7);
  EXPECT_EQ(Form->Maps().Store().CellAt(0, 50, 50).Top, wkWall);
}

// "Прервать поиск", in the main menu and on the grid, finds every search
// ended and says so.
TEST_F(RouteSearchWindowTest, BreakSearchSaysTheSearchHasEnded) {
  Form->Menus().FindMainItem->trigger();
  ASSERT_FALSE(Form->Routes().Picture().Track.empty());
  for (QAction* breakSearch : {Form->Menus().BreakMainItem, Form->Menus().BreakFindItem}) {
    Form->statusBar()->clearMessage();
    breakSearch->trigger();
    EXPECT_EQ(Form->statusBar()->currentMessage(),
              QStringLiteral("Поиск уже закончен: прерывать нечего"));
    EXPECT_EQ(Form->Routes().Picture().Track.size(), 2u * 100 - 1);
  }
  LangTable() = {{"MAINFORM.SEARCHALREADYFINISHED", "The search has already finished"}};
  Form->Menus().BreakMainItem->trigger();
  EXPECT_EQ(Form->statusBar()->currentMessage(), QStringLiteral("The search has already finished"));
  LangTable().clear();
}

}  // namespace
}  // namespace kronvel

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "WaitFor.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"
#include "settings/LanguageFiles.h"
#include "settings/TIniFile.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// A game that answers every step with a page a moment later: the player
// stands where the step predicted, and the cell is seen whole (its unknown
// sides become passages), as the page reader would write it.
class TWalkGame : public TGameLink {
 public:
  bool Busy() const override { return false; }
  void TakeSnapshot(TSnapshotDone done) override { done(QString()); }
  std::optional<TFrameRef> FindMoveFrame() const override { return TFrameRef{{1, 1}, {}}; }
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef&, const QString& code) override {
    // One entry per step, so the size of the list is the step count the tests compare.
    Scripts << code;
    // The answer comes from the event loop, not from inside the call. Form is the timer's context
    // object, so an answer still pending when the window is destroyed is dropped.
    QTimer::singleShot(10, Form, [this] { AnswerPage(); });
  }
  void AnswerPage() {
    TMapStore& store = Form->Store();
    store.PositionKnown = 1;
    // The store already holds the position the step predicted; the answer confirms it and fills in
    // the cell there, without moving the player.
    TMapCell& cell = store.CellAt(mkLabyrinth, 0, 0, store.PlayerX, store.PlayerY);
    for (TWallKind* side : {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom}) {
      if (*side == wkUnknown)
        *side = wkPassage;
    }
    if (store.PlayerX == TrapX && store.PlayerY == TrapY)
      cell.Trap = 1;  // the page shows the trap the player stepped into
    TPageUpdateResult page;
    page.Ran = true;
    // Applied last, so whatever the update sets going finds the sides and the trap already in the
    // store.
    Form->ApplyPageUpdate(page);
  }
  TMainForm* Form = nullptr;
  QStringList Scripts;
  // Cells count from 1, so -1 matches none of them: there is no trap until a test sets both
  // values.
  int TrapX = -1;
  int TrapY = -1;
};

class MainFormWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(File.WriteString("Setups", "WalkPause", "200"));
    Form = std::make_unique<TMainForm>(Fakes.Parts(nullptr, &Game));
    Game.Form = Form.get();
    Form->resize(900, 700);
    Form->FormCreate();
    TMapStore& store = Form->Store();
    store.MapKind = mkLabyrinth;
    store.InMaze = 1;
    store.PositionKnown = 1;
    store.PlayerX = 3;
    store.PlayerY = 3;
    // Every inner side of level 0 seen as a passage.
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        const TMapCell blank = TMapStore::BlankCell(mkLabyrinth, x, y);
        TMapCell& cell = store.CellAt(mkLabyrinth, 0, 0, x, y);
        cell.Top = blank.Top == wkWall ? wkWall : wkPassage;
        cell.Left = blank.Left == wkWall ? wkWall : wkPassage;
        cell.Right = blank.Right == wkWall ? wkWall : wkPassage;
        cell.Bottom = blank.Bottom == wkWall ? wkWall : wkPassage;
      }
    }
  }
  QString Status() const { return Form->statusBar()->currentMessage(); }
  // Moves the mouse over grid cell (column, row) of the unscrolled grid.
  void Over(int column, int row) {
    const int size = test::Grid(*Form).CellSize();
    emit test::Grid(*Form).GridMouseMove(QPoint(column * size + size / 2, row * size + size / 2));
  }
  bool WaitForStatus(const char* text) {
    return test::WaitFor([&] { return Status() == QString::fromUtf8(text); }, 10000);
  }

  QTemporaryDir Folder;
  TIniFile File{Folder.filePath(QStringLiteral("data.ini")).toStdString()};
  test::TMainFormFakes Fakes{&File};
  // Declared before Form and so destroyed after it: the window was given a pointer to the game.
  TWalkGame Game;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(MainFormWalkTest, F4WalksTheFoundRouteStepByStep) {
  Form->Maps().Apply(TRouteEndSet{reStart, 3, 3});
  Form->Maps().Apply(TRouteEndSet{reFinish, 6, 4});
  Form->Menus().FindItem->trigger();
  QStringList steps;
  QObject::connect(&Form->Routes().RouteWalk(), &TRouteWalkDriver::StepSent, Form.get(),
                   [&](int, int) { steps << Status(); });
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Game.Scripts.size(), 4);
  EXPECT_EQ(steps.first(), QStringLiteral("Шаг 1 из 4"));
  EXPECT_EQ(steps.last(), QStringLiteral("Шаг 4 из 4"));
  EXPECT_EQ(Form->Store().PlayerX, 6);
  EXPECT_EQ(Form->Store().PlayerY, 4);
}

// After a walk the next finish set on the grid is walked to from where the
// player stands; F7 keeps the start set on the grid.
TEST_F(MainFormWalkTest, ANewFinishStartsFromThePlayersCell) {
  Form->Maps().Apply(TRouteEndSet{reStart, 3, 3});
  Form->Maps().Apply(TRouteEndSet{reFinish, 6, 4});
  Form->Menus().FindItem->trigger();
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  Over(8, 4);
  Form->Menus().SetFinishItem->trigger();
  EXPECT_EQ(Form->Routes().Picture().StartX, 6);
  EXPECT_EQ(Form->Routes().Picture().StartY, 4);
  Form->Menus().FindItem->trigger();
  Form->statusBar()->clearMessage();
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Form->Store().PlayerX, 8);
  Over(2, 2);
  Form->Menus().SetStartItem->trigger();
  Form->Menus().FindItem->trigger();
  ASSERT_FALSE(Form->Routes().Picture().Track.empty());
  EXPECT_EQ(Form->Routes().Picture().Track.back().X, 2);
  EXPECT_EQ(Form->Routes().Picture().StartX, 2);
}

// The route search passes every door, the steps not an iron door: F4 says
// with its first step where the walk will stop.
TEST_F(MainFormWalkTest, F4SaysFirstWhereADoorWillStopTheWalk) {
  TMapStore& store = Form->Store();
  store.CellAt(mkLabyrinth, 0, 0, 4, 3).Right = wkIronDoor;
  store.CellAt(mkLabyrinth, 0, 0, 5, 3).Left = wkIronDoor;
  Form->Maps().Apply(TRouteEndSet{reStart, 3, 3});
  Form->Maps().Apply(TRouteEndSet{reFinish, 6, 3});
  Form->Menus().FindItem->trigger();
  ASSERT_EQ(Form->Routes().Picture().Track.size(), 4u);
  const QString note = QString::fromUtf8(
      "Маршрут прервётся в клетке 4x3: Железная дверь не отмечена в «Проходить через»");
  QStringList steps;
  QObject::connect(&Form->Routes().RouteWalk(), &TRouteWalkDriver::StepSent, Form.get(),
                   [&](int, int) { steps << Status(); });
  Form->Menus().WalkRouteItem->trigger();
  EXPECT_EQ(Status(), QStringLiteral("Шаг 1 из 3. ") + note);
  ASSERT_TRUE(WaitForStatus("Остановка: впереди дверь, не отмеченная в «Проходить через»"))
      << Status().toStdString();
  EXPECT_EQ(steps, QStringList{QStringLiteral("Шаг 1 из 3. ") + note});
  EXPECT_EQ(store.PlayerX, 4);
}

TEST_F(MainFormWalkTest, AKeyOrAFightStopsTheWalk) {
  for (const bool fight : {false, true}) {
    Form->Store().PlayerX = 3;
    Form->Maps().Apply(TRouteEndSet{reStart, 3, 3});
    Form->Maps().Apply(TRouteEndSet{reFinish, 20, 3});
    Form->Menus().FindItem->trigger();
    Game.Scripts.clear();
    Form->Menus().WalkRouteItem->trigger();
    ASSERT_TRUE(test::WaitFor([&] { return Game.Scripts.size() == 2; }, 10000));
    if (fight) {
      Form->Routes().CombatFrameCompleted();
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(Form.get(), &press);
    }
    EXPECT_FALSE(Form->Routes().RouteWalk().Walking());
    EXPECT_EQ(Status(),
              QString::fromUtf8(fight ? "Остановка: начался бой" : "Остановлено игроком"));
    test::RunEventsFor(400);
    EXPECT_EQ(Game.Scripts.size(), 2);
  }
}

// Esc in the pause between two legs of an exploring: no leg follows. While
// the walk goes on, the status bar says how to stop it.
TEST_F(MainFormWalkTest, EscBetweenTwoLegsOfExploringEndsIt) {
  TMapStore& store = Form->Store();
  for (int x = 3; x <= 9; ++x)
    store.CellAt(mkLabyrinth, 0, 0, x, 3).Bottom = wkUnknown;
  Game.AnswerPage();
  const auto* hint = Form->findChild<QLabel*>(QStringLiteral("WalkStopHint"));
  ASSERT_NE(hint, nullptr);
  QStringList hints;
  QObject::connect(&Form->Routes().RouteWalk(), &TRouteWalkDriver::StepSent, Form.get(),
                   [&](int, int) { hints << (hint->isVisible() ? hint->text() : QString()); });
  qsizetype scriptsAtStop = -1;
  QObject::connect(&Form->Routes().RouteWalk(), &TRouteWalkDriver::Stopped, Form.get(),
                   [&](TWalkStop reason) {
                     if (reason != wsRouteEnded || scriptsAtStop >= 0)
                       return;
                     scriptsAtStop = Game.Scripts.size();
                     QTimer::singleShot(20, Form.get(), [&] {
                       QWidget* focused = Form->focusWidget();
                       QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                       QApplication::sendEvent(focused != nullptr ? focused : Form.get(), &press);
                     });
                   });
  Form->show();
  Form->Menus().ExploreLevelItem->trigger();
  ASSERT_TRUE(WaitForStatus("Остановлено игроком")) << Status().toStdString();
  test::RunEventsFor(600);
  EXPECT_EQ(Game.Scripts.size(), scriptsAtStop);
  EXPECT_EQ(Status(), QString::fromUtf8("Остановлено игроком"));
  ASSERT_FALSE(hints.isEmpty());
  EXPECT_EQ(hints.first(), QString::fromUtf8("Esc — остановить"));
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(MainFormWalkTest, ExploringTheLevelSeesEveryReachableCell) {
  TMapStore& store = Form->Store();
  // A walled room of 4 x 3 cells from (2, 2), unknown inside.
  for (int x = 2; x <= 5; ++x) {
    for (int y = 2; y <= 4; ++y) {
      TMapCell& cell = store.CellAt(mkLabyrinth, 0, 0, x, y);
      cell.Top = y == 2 ? wkWall : wkUnknown;
      cell.Bottom = y == 4 ? wkWall : wkUnknown;
      cell.Left = x == 2 ? wkWall : wkUnknown;
      cell.Right = x == 5 ? wkWall : wkUnknown;
    }
  }
  // The player's own cell was seen by the last page.
  Game.AnswerPage();
  Form->Menus().ExploreLevelItem->trigger();
  ASSERT_TRUE(WaitForStatus("Нечего исследовать")) << Status().toStdString();
  for (int x = 2; x <= 5; ++x) {
    for (int y = 2; y <= 4; ++y) {
      const TMapCell& cell = store.CellAt(mkLabyrinth, 0, 0, x, y);
      for (const TWallKind side : {cell.Top, cell.Left, cell.Right, cell.Bottom})
        EXPECT_NE(side, wkUnknown) << x << "x" << y;
    }
  }
  // The room has 4 x 3 = 12 cells and the player's own is already seen; each of the other 11 takes
  // at least one step to enter.
  EXPECT_GE(Game.Scripts.size(), 11);
}

// A corridor from the player at (3, 3) to (7, 3), unknown inside, with a
// trap at (5, 3) that only the page of the step into it shows: with traps
// avoided the exploring walks on out of it to the corridor's end.
TEST_F(MainFormWalkTest, ExploringWalksOnOutOfATrapSeenOnlyWhenSteppedIn) {
  TMapStore& store = Form->Store();
  for (int x = 3; x <= 7; ++x) {
    TMapCell& cell = store.CellAt(mkLabyrinth, 0, 0, x, 3);
    cell.Top = cell.Bottom = wkWall;
    cell.Left = x == 3 ? wkWall : wkUnknown;
    cell.Right = x == 7 ? wkWall : wkUnknown;
    // The neighbouring cells get the same walls on their side, so the corridor is closed whichever
    // cell is asked.
    store.CellAt(mkLabyrinth, 0, 0, x, 2).Bottom = wkWall;
    store.CellAt(mkLabyrinth, 0, 0, x, 4).Top = wkWall;
  }
  store.CellAt(mkLabyrinth, 0, 0, 2, 3).Right = wkWall;
  store.CellAt(mkLabyrinth, 0, 0, 8, 3).Left = wkWall;
  Game.TrapX = 5;
  Game.TrapY = 3;
  // The player stands at (3, 3), so this page opens the first cell and leaves the trap at (5, 3)
  // unseen.
  Game.AnswerPage();
  ASSERT_TRUE(Form->Menus().SkipOblomItem->isChecked());
  Form->Menus().ExploreLevelItem->trigger();
  ASSERT_TRUE(WaitForStatus("Нечего исследовать")) << Status().toStdString();
  EXPECT_EQ(store.CellAt(mkLabyrinth, 0, 0, 5, 3).Trap, 1);
  EXPECT_EQ(store.PlayerX, 7);
  // Unknown at the start and opened only by a page answered at (7, 3), so it shows that the last
  // cell was really entered.
  EXPECT_EQ(store.CellAt(mkLabyrinth, 0, 0, 7, 3).Left, wkPassage);
}

// The only unknown cell lies behind a known trap: exploring says so.
TEST_F(MainFormWalkTest, NothingToExploreSaysWhatLiesBehindTraps) {
  TMapStore& store = Form->Store();
  store.CellAt(mkLabyrinth, 0, 0, 10, 10).Bottom = wkUnknown;
  for (const auto& [x, y] : {std::pair{10, 9}, {9, 10}, {11, 10}, {10, 11}})
    store.CellAt(mkLabyrinth, 0, 0, x, y).Trap = 1;
  Game.AnswerPage();
  Form->Menus().ExploreLevelItem->trigger();
  ASSERT_TRUE(WaitForStatus("Нечего исследовать. Есть неисследованное за ловушками (F9)"))
      << Status().toStdString();
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

// F9 and F10 say their new state and are kept across starts.
TEST_F(MainFormWalkTest, RouteOptionsSayTheirStateAndAreKept) {
  Form->Menus().SkipOblomItem2->trigger();
  EXPECT_EQ(Status(), QString::fromUtf8("Обходить ловушки: выключено"));
  EXPECT_EQ(File.ReadString("Setups", "SkipOblomItem", "?"), "0");
  Form->Menus().SkipDoorItem2->trigger();
  EXPECT_EQ(Status(), QString::fromUtf8("Игнор дверей: выключено"));
  Form->Menus().SkipDoorItem2->trigger();
  EXPECT_EQ(Status(), QString::fromUtf8("Игнор дверей: включено"));
  EXPECT_EQ(File.ReadString("Setups", "SkipDoorItem", "?"), "1");
  Form = std::make_unique<TMainForm>(Fakes.Parts(nullptr, &Game));
  Form->FormCreate();
  EXPECT_FALSE(Form->Menus().SkipOblomItem->isChecked());
  EXPECT_FALSE(Form->Menus().SkipOblomItem2->isChecked());
  EXPECT_TRUE(Form->Menus().SkipDoorItem2->isChecked());
}

// "Останавливаться на новом луте и мобах" starts checked and is kept.
TEST_F(MainFormWalkTest, StoppingOnNewLootIsKeptAcrossStarts) {
  QAction* item = Form->Menus().StopOnNewLootItem;
  EXPECT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_EQ(File.ReadString("Setups", "StopOnNewLootItem", "?"), "0");
  Form = std::make_unique<TMainForm>(Fakes.Parts(nullptr, &Game));
  Form->FormCreate();
  EXPECT_FALSE(Form->Menus().StopOnNewLootItem->isChecked());
}

}  // namespace
}  // namespace kronvel

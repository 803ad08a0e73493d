#include <gtest/gtest.h>

#include <QAction>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "WaitFor.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"
#include "settings/TIniFile.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// A game whose page a moment after each script shows the player where the
// script took them: a side step where it predicted, a stair on the level it
// leads to, or, with LevelSlip, one level further.
class TStairGame : public TGameLink {
 public:
  bool Busy() const override { return false; }
  void TakeSnapshot(TSnapshotDone done) override { done(QString()); }
  std::optional<TFrameRef> FindMoveFrame() const override { return TFrameRef{{1, 1}, {}}; }
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef&, const QString& code) override {
    Scripts << code;
    const int shift = code == QStringLiteral("goTo(6)")   ? 1
                      : code == QStringLiteral("goTo(5)") ? -1
                                                          : 0;
    QTimer::singleShot(10, Form, [this, shift] {
      TMapStore& store = Form->Store();
      if (shift != 0)
        store.PlayerLevel += shift + (LevelSlip ? shift : 0);
      store.PositionKnown = 1;
      TMapCell& cell =
          store.CellAt(mkLabyrinth, 0, store.PlayerLevel, store.PlayerX, store.PlayerY);
      for (TWallKind* side : {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom}) {
        if (*side == wkUnknown)
          *side = wkPassage;
      }
      TPageUpdateResult page;
      page.Ran = true;
      Form->ApplyPageUpdate(page);
    });
  }
  TMainForm* Form = nullptr;
  QStringList Scripts;
  bool LevelSlip = false;
};

// Levels 0 to 3 seen whole; a way down on (0, 3, 3) and on (1, 5, 3), each
// known from both sides, and the one exit of the labyrinth on (2, 6, 3).
class MainFormLevelWalkTest : public ::testing::Test {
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
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int level = 0; level < 4; ++level) {
      for (int x = 1; x <= size; ++x) {
        for (int y = 1; y <= size; ++y) {
          const TMapCell blank = TMapStore::BlankCell(mkLabyrinth, x, y);
          TMapCell& cell = Cell(level, x, y);
          cell.Top = blank.Top == wkWall ? wkWall : wkPassage;
          cell.Left = blank.Left == wkWall ? wkWall : wkPassage;
          cell.Right = blank.Right == wkWall ? wkWall : wkPassage;
          cell.Bottom = blank.Bottom == wkWall ? wkWall : wkPassage;
        }
      }
    }
    Cell(0, 3, 3).WayDown = 1;
    Cell(1, 3, 3).WayUp = 1;
    Cell(1, 5, 3).WayDown = 1;
    Cell(2, 5, 3).WayUp = 1;
    Cell(2, 6, 3).Exit = 1;
  }
  TMapCell& Cell(int level, int x, int y) {
    return Form->Store().CellAt(mkLabyrinth, 0, level, x, y);
  }
  QString Status() const { return Form->statusBar()->currentMessage(); }
  bool WaitForStatus(const char* text) {
    return test::WaitFor([&] { return Status() == QString::fromUtf8(text); }, 10000);
  }
  void Over(int column, int row) {
    const int size = test::Grid(*Form).CellSize();
    emit test::Grid(*Form).GridMouseMove(QPoint(column * size + size / 2, row * size + size / 2));
  }

  QTemporaryDir Folder;
  TIniFile File{Folder.filePath(QStringLiteral("data.ini")).toStdString()};
  test::TMainFormFakes Fakes{&File};
  TStairGame Game;
  std::unique_ptr<TMainForm> Form;
};

// Down, two steps right, down and one step right: each stair by its own
// command, the next step only after the page of the new level.
TEST_F(MainFormLevelWalkTest, ToTheExitWalksDownTheStairsAndTheLevelFollows) {
  QStringList steps;
  QObject::connect(&Form->Routes().RouteWalk(), &TRouteWalkDriver::StepSent, Form.get(),
                   [&] { steps << Status(); });
  Form->Menus().ToExitItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Game.Scripts, (QStringList{QStringLiteral("goTo(6)"), QStringLiteral("goTo(2)"),
                                       QStringLiteral("goTo(2)"), QStringLiteral("goTo(6)"),
                                       QStringLiteral("goTo(2)")}));
  ASSERT_EQ(steps.size(), 5);
  EXPECT_EQ(steps[0], QStringLiteral("Шаг 1 из 5, уровень 0 → 1"));
  EXPECT_EQ(steps[1], QStringLiteral("Шаг 2 из 5"));
  EXPECT_EQ(steps[3], QStringLiteral("Шаг 4 из 5, уровень 1 → 2"));
  const TMapStore& store = Form->Store();
  EXPECT_EQ(store.PlayerLevel, 2);
  EXPECT_EQ(store.ShownLevel, 2);
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 2);
  EXPECT_EQ(store.PlayerX, 6);
  EXPECT_EQ(store.PlayerY, 3);
}

TEST_F(MainFormLevelWalkTest, APageOfAnotherLevelAfterAStairStopsTheWalk) {
  Game.LevelSlip = true;
  Form->Menus().ToExitItem->trigger();
  ASSERT_TRUE(WaitForStatus("Остановка: после лестницы страница показала не тот уровень"))
      << Status().toStdString();
  EXPECT_EQ(Game.Scripts, QStringList{QStringLiteral("goTo(6)")});
}

// The finish set on a shown level other than the player's is reached across
// the levels; the picture holds the route's cells of the shown level.
TEST_F(MainFormLevelWalkTest, AFinishOnAnotherLevelIsWalkedToByF4) {
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(1);
  ASSERT_EQ(Form->Store().ShownLevel, 1);
  Over(7, 3);
  Form->Menus().SetFinishItem->trigger();
  ASSERT_EQ(Form->Routes().Picture().Track.size(), 5u);  // (3, 3) to (7, 3) on level 1
  EXPECT_EQ(Form->Routes().Picture().TrackLevel, 1);
  ASSERT_EQ(Form->Routes().Picture().Stairs.size(),
            0u);  // level 1's end of the stair is taken by no step
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").toolTip(),
            QStringLiteral("Маршрут проходит уровни: 0, 1"));
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(0);
  ASSERT_EQ(Form->Routes().Picture().Track.size(), 1u);
  EXPECT_EQ(Form->Routes().Picture().Stairs.size(), 1u);
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Form->Store().PlayerLevel, 1);
  EXPECT_EQ(Form->Store().PlayerX, 7);
  EXPECT_EQ(Game.Scripts.first(), QStringLiteral("goTo(6)"));
}

// With no known stair beyond level 1 the status bar and the box say so.
TEST_F(MainFormLevelWalkTest, NoRouteAcrossLevelsSaysWhichStairIsMissing) {
  Cell(1, 5, 3).WayDown = 0;
  Form->Menus().ToExitItem->trigger();
  const QString text = Status();
  EXPECT_TRUE(text.endsWith(QStringLiteral("нет известной лестницы с уровня 1 на уровень 2")))
      << text.toStdString();
  ASSERT_EQ(Fakes.Dialogs.Messages.size(), 1);
  EXPECT_EQ(Fakes.Dialogs.Messages.first(), text);
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

// Level 0 is known whole: the exploring goes down to level 1, sees its one
// unknown cell, finds nothing on level 2 and says the labyrinth is done.
TEST_F(MainFormLevelWalkTest, ExploringTheLabyrinthGoesDownTheStairsUntilNothingIsLeft) {
  TMapCell& unknown = Cell(1, 9, 3);
  unknown.Top = unknown.Bottom = unknown.Right = wkUnknown;
  Form->Menus().ExploreLabyrinthItem->trigger();
  ASSERT_TRUE(test::WaitFor([&] { return Status().startsWith(QStringLiteral("Лабиринт")); }, 20000))
      << Status().toStdString();
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Лабиринт исследован: ")))
      << Status().toStdString();
  ASSERT_FALSE(Game.Scripts.isEmpty());
  EXPECT_EQ(Game.Scripts.first(), QStringLiteral("goTo(6)"));
  EXPECT_EQ(Game.Scripts.count(QStringLiteral("goTo(6)")), 1);
  const TMapStore& store = Form->Store();
  EXPECT_EQ(store.PlayerLevel, 1);
  EXPECT_EQ(store.PlayerX, 9);
  EXPECT_NE(Cell(1, 9, 3).Top, wkUnknown);
  EXPECT_FALSE(Form->Routes().RouteWalk().Walking());
}

}  // namespace
}  // namespace kronvel

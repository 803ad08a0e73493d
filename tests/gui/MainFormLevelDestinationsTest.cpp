// Destinations on another level than the player's, and what the window says
// when no route across the levels leads there or nothing is left to explore.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "LevelWalkScene.h"
#include "app/TMarkersTab.h"
#include "route/TLevelRouteFinder.h"

namespace kronvel {
namespace {

class MainFormLevelDestinationsTest : public test::TLevelWalkScene {
 protected:
  // The levels of the route from its start to its finish, each once a visit.
  QList<int> RouteLevels() const {
    QList<int> levels;
    const std::vector<TLevelPoint>& points = Form->Routes().LevelRoute().Points;
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
      if (levels.isEmpty() || levels.back() != point->Level)
        levels << point->Level;
    }
    return levels;
  }
};

// "Маршрут сюда" on a marker two levels down: the route goes down both
// stairs, and F4 walks it to the marker's cell.
TEST_F(MainFormLevelDestinationsTest, AMarkerOnAnotherLevelIsWalkedToAcrossTheLevels) {
  Form->Maps().Apply(TMarkerSet{2, 4, 6, "клад"});
  TMarkersTab& page = test::MarkerPage(*Form);
  ASSERT_EQ(page.MarkerList->topLevelItemCount(), 1);
  page.MarkerList->setCurrentItem(page.MarkerList->topLevelItem(0));
  page.RouteHereButton->click();
  EXPECT_TRUE(Fakes.Dialogs.Messages.isEmpty()) << Fakes.Dialogs.Messages.join(' ').toStdString();
  ASSERT_EQ(RouteLevels(), (QList<int>{0, 1, 2}));
  const TLevelPoint finish = Form->Routes().LevelRoute().Points.front();
  EXPECT_EQ(finish, (TLevelPoint{2, 4, 6}));
  // The marker's level is shown, with the route's cells on it.
  EXPECT_EQ(Form->Store().ShownLevel, 2);
  EXPECT_EQ(Form->Routes().Picture().TrackLevel, 2);
  EXPECT_FALSE(Form->Routes().Picture().Track.empty());
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Game.Scripts.count(QStringLiteral("goTo(6)")), 2);
  const TMapStore& store = Form->Store();
  EXPECT_EQ((TLevelCell{store.PlayerLevel, store.PlayerX, store.PlayerY}), (TLevelCell{2, 4, 6}));
}

// Under the level box the levels the route visits, in its order; a route on
// one level shows none.
TEST_F(MainFormLevelDestinationsTest, TheLevelBoxShowsTheLevelsTheRouteVisits) {
  TControlPanel& panel = test::Part<TControlPanel>(*Form);
  EXPECT_FALSE(panel.RouteLevelsShown());
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(2);
  Over(4, 6);
  Form->Menus().SetFinishItem->trigger();
  ASSERT_FALSE(Form->Routes().LevelRoute().Points.empty());
  EXPECT_TRUE(panel.RouteLevelsShown());
  EXPECT_EQ(panel.RouteLevelsText(), QStringLiteral("0→1→2"));
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").toolTip(),
            QStringLiteral("Маршрут проходит уровни: 0, 1, 2"));
  // Another level shown: the route's levels stay.
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(1);
  EXPECT_EQ(panel.RouteLevelsText(), QStringLiteral("0→1→2"));
  // The finish on the player's level, searched there (F7).
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(0);
  Over(6, 4);
  Form->Menus().SetFinishItem->trigger();
  Form->Menus().FindItem->trigger();
  EXPECT_FALSE(Form->Routes().Picture().Track.empty());
  EXPECT_FALSE(panel.RouteLevelsShown());
  EXPECT_TRUE(test::Part<QSpinBox>(*Form, "LvlSpin").toolTip().isEmpty());
}

// The finish set by the pop-up on a level above the player's: the route goes
// up the stair it is known by.
TEST_F(MainFormLevelDestinationsTest, AFinishOnALevelAboveGoesUpTheStair) {
  Form->Store().PlayerLevel = 2;
  Form->Store().PlayerX = 6;
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(0);
  Over(2, 5);
  Form->Menus().SetFinishItem->trigger();
  ASSERT_EQ(RouteLevels(), (QList<int>{2, 1, 0}));
  EXPECT_EQ(Form->Routes().LevelRoute().Points.front(), (TLevelPoint{0, 2, 5}));
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Game.Scripts.count(QStringLiteral("goTo(5)")), 2);
  EXPECT_EQ(Game.Scripts.count(QStringLiteral("goTo(6)")), 0);
  EXPECT_EQ(Form->Store().PlayerLevel, 0);
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 0);
}

// The one unknown cell lies two levels down, beyond a trap on the stair
// between levels 1 and 2: exploring the labyrinth finds nothing it may go
// to and says the rest is behind traps.
TEST_F(MainFormLevelDestinationsTest, ExploringTheLabyrinthSaysTheRestOfAnotherLevelIsBehindTraps) {
  Cell(2, 9, 3).Top = wkUnknown;
  Cell(1, 5, 3).Trap = 1;
  Form->Menus().ExploreLabyrinthItem->trigger();
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Лабиринт исследован: ")))
      << Status().toStdString();
  EXPECT_TRUE(Status().endsWith(
      QStringLiteral(". Нечего исследовать. Есть неисследованное за ловушками (F9)")))
      << Status().toStdString();
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

struct TWhyNotCase {
  const char* Name;
  bool AvoidTraps;   // "Обходить ловушки" (F9)
  bool IgnoreDoors;  // "Игнор дверей" (F10)
  bool RedAllowed;   // "Красную дверь (2)" of the settings panel
  bool TrapOnTheStair;
  bool RedDoorsAroundTheExit;
  const char* Said;  // what the status bar and the box end with
};

void PrintTo(const TWhyNotCase& c, std::ostream* os) {
  *os << c.Name;
}

class MainFormLevelWhyNotTest : public test::TLevelWalkScene,
                                public ::testing::WithParamInterface<TWhyNotCase> {
 protected:
  // Red doors on every side of the labyrinth's one exit, (2, 6, 3).
  void RedDoorsAroundTheExit() {
    Cell(2, 6, 3).Top = Cell(2, 6, 3).Left = Cell(2, 6, 3).Right = Cell(2, 6, 3).Bottom = wkRedDoor;
    Cell(2, 6, 2).Bottom = Cell(2, 5, 3).Right = Cell(2, 7, 3).Left = Cell(2, 6, 4).Top = wkRedDoor;
  }
};

// "К выходу" with the exit out of reach: the window names what is missing
// and sends nothing; with the options that let the route through, it walks.
TEST_P(MainFormLevelWhyNotTest, ToTheExitSaysWhatStandsInTheWay) {
  const TWhyNotCase& c = GetParam();
  Form->Menus().SkipOblomItem->setChecked(c.AvoidTraps);
  Form->Menus().SkipDoorItem->setChecked(c.IgnoreDoors);
  Form->findChild<QCheckBox*>(QStringLiteral("RedCheckBox"))->setChecked(c.RedAllowed);
  if (c.TrapOnTheStair)
    Cell(1, 5, 3).Trap = 1;
  if (c.RedDoorsAroundTheExit)
    RedDoorsAroundTheExit();
  Form->Menus().ToExitItem->trigger();
  const QString said = QString::fromUtf8(c.Said);
  if (said.isEmpty()) {
    EXPECT_TRUE(Fakes.Dialogs.Messages.isEmpty());
    EXPECT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
    return;
  }
  EXPECT_TRUE(Status().endsWith(said)) << Status().toStdString();
  ASSERT_EQ(Fakes.Dialogs.Messages.size(), 1);
  EXPECT_EQ(Fakes.Dialogs.Messages.first(), Status());
  EXPECT_TRUE(Form->Routes().LevelRoute().Points.empty());
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, MainFormLevelWhyNotTest,
    ::testing::Values(
        TWhyNotCase{"a trap on the stair, traps avoided", true, true, true, true, false,
                    "финиш за ловушкой (F9)"},
        TWhyNotCase{"a trap on the stair, traps passed", false, true, true, true, false, ""},
        TWhyNotCase{"red doors on the only way, doors not ignored", true, false, true, false, true,
                    "финиш за дверью, которую нельзя проходить (F10)"},
        TWhyNotCase{"red doors on the only way, red doors not allowed", true, true, false, false,
                    true, "финиш за дверью, которую нельзя проходить (F10)"},
        TWhyNotCase{"red doors on the only way, red doors allowed", true, true, true, false, true,
                    ""},
        TWhyNotCase{"a trap on the stair and red doors on the only way", true, false, true, true,
                    true, "финиш за ловушкой и дверью, которую нельзя проходить (F9, F10)"}));

}  // namespace
}  // namespace kronvel

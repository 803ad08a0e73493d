/*
 * Plays a planned walk through the demo game key by key and holds the window's map, lists and loot
 * tally against the demo's own world. The fixture logs in and plans the walk; the test then sends
 * one key per step and waits for the resulting page before the next. The loop gathers the cells
 * stood on, the loot, a trap and the descent, which the checks after it compare with what the
 * window shows.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <map>

#include "DemoWalk.h"
#include "PlayerActions.h"
#include "TDemoSession.h"
#include "app/MapTexts.h"
#include "app/TControlPanel.h"
#include "app/TLootTab.h"
#include "app/TSettingsPage.h"

namespace kronvel::test {
namespace {

constexpr int kArrowSteps = 60;

std::string Entry(int level, int x, int y) {
  // The closing "; " keeps coordinates whole: "L-0 3x1; " is not found inside "L-0 3x12; ".
  return "L-" + std::to_string(level) + " " + std::to_string(x) + "x" + std::to_string(y) + "; ";
}

// The tally the loot list should show: amounts summed by name, chests left out.
std::map<QString, int> TallyOf(const std::vector<std::string>& picked) {
  std::map<QString, int> tally;
  for (const std::string& text : picked) {
    // "(3) herb" has its bracket at 2, so the amount is "3" and the name starts at 4. Another "(2)
    // herb" brings the sum to 5.
    const std::size_t close = text.find(')');
    tally[QString::fromStdString(text.substr(close + 2))] += std::stoi(text.substr(1, close - 1));
  }
  return tally;
}

class WalksTheDemoGame : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so it can rely on the login and the
  // plan.
  void SetUp() override {
    ASSERT_TRUE(Session.LogIn("tester", "secret")) << "no labyrinth page after the login";
    // Every door that opens may be crossed; iron and gold ones stay locked.
    test::SetupsControl<QCheckBox>(test::Setups(*Session.Form), "AllDoorCheck")->setChecked(true);
    Plan = PlanDemoWalk(*Session.World, kArrowSteps);
  }

  TDemoSession Session;
  std::vector<TWalkStep> Plan;
};

TEST_F(WalksTheDemoGame, TheMapOfTheWalkIsTheTruth) {
  TMainForm& form = *Session.Form;
  TMapStore& store = form.Store();
  const demogame::TCellPlace entrance = Session.World->Entrance(mkLabyrinth, 0);
  ASSERT_EQ(store.PlayerX, entrance.X);
  ASSERT_EQ(store.PlayerY, entrance.Y);

  // The entrance goes in first, so back() is valid even if the walk opens with a descent.
  std::vector<demogame::TCellPlace> stood{entrance};
  std::vector<std::string> picked;
  std::optional<demogame::TCellPlace> trap, descent;
  int arrows = 0, doors = 0;
  for (std::size_t i = 0; i < Plan.size(); ++i) {
    const TWalkStep& step = Plan[i];
    SCOPED_TRACE("step " + std::to_string(i));
    // Both counts are taken before the key, so the checks below measure what this step alone
    // caused.
    const int scripts = Session.Link->Scripts;
    const int pages = Session.Pages;
    switch (step.Kind) {
      case TWalkStep::wsIntoWall:
        Session.Arrow(step.Direction);
        EXPECT_EQ(Session.Link->Scripts, scripts) << "a step into a wall sent a script";
        EXPECT_EQ(store.PositionKnown, 1);
        EXPECT_EQ(store.PlayerX, step.After.X);
        EXPECT_EQ(store.PlayerY, step.After.Y);
        // No script went out, so there is no page to wait for and no new cell to record.
        continue;
      case TWalkStep::wsArrow:
        Session.Arrow(step.Direction);
        ASSERT_EQ(Session.Link->Scripts, scripts + 1);
        // The position stays unknown from the key until the page confirms it.
        EXPECT_EQ(store.PositionKnown, 0) << "the dot did not turn red after the key";
        ++arrows;
        doors += step.ThroughDoor ? 1 : 0;
        break;
      case TWalkStep::wsDescend:
        Session.KeyUp(Qt::Key_Return);
        ASSERT_EQ(Session.Link->Scripts, scripts + 1);
        // The new cell is added after the page arrives, so back() is still the cell being left.
        descent = stood.back();
        break;
      case TWalkStep::wsPickUp:
        // The loot must already be in the store from an earlier page, before the key takes it.
        ASSERT_EQ(store.LutAt(step.After.Level, step.After.X, step.After.Y).Loot.Text,
                  step.LootText);
        Session.KeyUp(Qt::Key_0, Qt::KeypadModifier);
        ASSERT_EQ(Session.Link->Scripts, scripts + 1);
        picked.push_back(step.LootText);
        break;
    }
    // Several things can lie on one cell; the bound is tested before the next step is read.
    const bool nextPicksHere = i + 1 < Plan.size() && Plan[i + 1].Kind == TWalkStep::wsPickUp;
    if (step.Kind == TWalkStep::wsPickUp) {
      const std::string next = nextPicksHere ? Plan[i + 1].LootText : std::string();
      // Picking up does not move the player, so the position cannot tell that the page was read.
      // The wait is for a new page and for the cell's loot to become the next thing to pick up, or
      // nothing.
      ASSERT_TRUE(WaitFor([&] {
        return Session.Pages > pages &&
               store.LutAt(step.After.Level, step.After.X, step.After.Y).Loot.Text == next;
      })) << "no page after picking up "
          << step.LootText;
    } else {
      ASSERT_TRUE(Session.WaitForPosition(pages, step.After)) << "no page after the key";
    }
    EXPECT_EQ(store.PositionKnown, 1) << "the dot did not turn lime after the page";
    EXPECT_EQ(test::StatusPanel(form, 1).text().toStdString(), StaminaPanelText(store.Stamina));
    // Testing the kind as well keeps a pick-up after the first arrow step from repeating this
    // check.
    if (arrows == 1 && step.Kind == TWalkStep::wsArrow) {
      EXPECT_LT(store.Stamina, 100) << "the page's stamina was not read";
    }
    // A pick-up stays on a cell that is already listed.
    if (step.Kind != TWalkStep::wsPickUp)
      stood.push_back(step.After);
    if (!trap && Session.World->CellAt(step.After).Trap != 0)
      trap = step.After;
  }
  // Together with the trap, descent and loot checks below, this fails a plan too poor to exercise
  // the map.
  EXPECT_GE(arrows, kArrowSteps);
  EXPECT_GE(doors, 1);

  // Every cell stood on is in the map as it is in the game.
  for (const demogame::TCellPlace& place : stood) {
    SCOPED_TRACE(Entry(place.Level, place.X, place.Y));
    const TMapCell& truth = Session.World->CellAt(place);
    const TMapCell& cell = store.CellAt(mkLabyrinth, 0, place.Level, place.X, place.Y);
    EXPECT_EQ(cell.Known, 1);
    EXPECT_EQ(cell.Top, truth.Top);
    EXPECT_EQ(cell.Left, truth.Left);
    EXPECT_EQ(cell.Right, truth.Right);
    EXPECT_EQ(cell.Bottom, truth.Bottom);
    EXPECT_EQ(cell.WayUp, truth.WayUp);
    EXPECT_EQ(cell.WayDown, truth.WayDown);
    EXPECT_EQ(cell.Exit, truth.Exit);
    // A cell may be in the list more than once; its visit mark is expected to be 1 all the same.
    EXPECT_EQ(store.VisitAt(place.Level, place.X, place.Y), 1);
  }

  // The level followed the descent.
  ASSERT_TRUE(descent.has_value());
  // A descent from level 0 must leave the player, the shown level and the spin box all on 1.
  EXPECT_EQ(store.PlayerLevel, descent->Level + 1);
  EXPECT_EQ(store.ShownLevel, descent->Level + 1);
  EXPECT_EQ(test::Part<QSpinBox>(form, "LvlSpin").value(), descent->Level + 1);
  // The way up under the descent was learnt before the player got there.
  EXPECT_EQ(store.CellAt(mkLabyrinth, 0, descent->Level + 1, descent->X, descent->Y).WayUp, 1);

  // The lists under the map.
  const std::string exits = test::Part<QLineEdit>(form, "LabExitEdit").text().toStdString();
  const std::string descents =
      test::Part<QPlainTextEdit>(form, "LabDownMemo").toPlainText().toStdString();
  const std::string traps =
      test::Part<QPlainTextEdit>(form, "LabOblomMemo").toPlainText().toStdString();
  EXPECT_NE(exits.find(Entry(0, entrance.X, entrance.Y)), std::string::npos) << exits;
  EXPECT_NE(descents.find(Entry(descent->Level, descent->X, descent->Y)), std::string::npos)
      << descents;
  ASSERT_TRUE(trap.has_value());
  EXPECT_NE(traps.find(Entry(trap->Level, trap->X, trap->Y)), std::string::npos) << traps;

  // The loot list counts what was picked up.
  ASSERT_GE(picked.size(), 2u);
  std::map<QString, int> shown;
  const QTreeWidget& list = *test::Loot(form).LutList;
  for (int row = 0; row < list.topLevelItemCount(); ++row)
    shown[list.topLevelItem(row)->text(0)] = list.topLevelItem(row)->text(1).toInt();
  // Comparing whole maps also catches a missing or surplus name; an amount that is not a number
  // reads as 0 and shows up as a difference.
  EXPECT_EQ(shown, TallyOf(picked));
}

}  // namespace
}  // namespace kronvel::test

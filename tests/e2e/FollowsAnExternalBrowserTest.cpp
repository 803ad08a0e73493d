#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <optional>

#include "PlayerActions.h"
#include "TExternalSession.h"
#include "WaitFor.h"
#include "app/TUserDialogs.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

using test::WaitFor;

// One step: the side it crosses, the page's link division, the arrow key.
struct TStep {
  TWallKind TMapCell::*Side;
  const char* Division;
  Qt::Key Key;
  int Dx, Dy;
};
constexpr TStep kSteps[] = {{&TMapCell::Top, "d1", Qt::Key_Up, 0, -1},
                            {&TMapCell::Left, "d3", Qt::Key_Left, -1, 0},
                            {&TMapCell::Right, "d5", Qt::Key_Right, 1, 0},
                            {&TMapCell::Bottom, "d7", Qt::Key_Down, 0, 1}};

class FollowsAnExternalBrowser : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Session.Start()); }

  // The open side of the player's cell in the truth to take, the n-th one.
  const TStep* OpenStep(const TMapCell& truth, int n) const {
    for (const TStep& step : kSteps) {
      if (truth.*step.Side == wkPassage && n-- == 0)
        return &step;
    }
    return nullptr;
  }

  test::TExternalSession Session;
};

TEST_F(FollowsAnExternalBrowser, MapFollowsMovesInTheBrowserAndByKeys) {
  ASSERT_TRUE(Session.LogInInTheBrowser());
  Session.OpenWindow();
  TMainForm& form = *Session.Form;
  const std::unique_ptr<TExternalMode>& mode = Session.Mode;
  const test::TScriptedDialogs& messages = Session.Fakes->Dialogs;
  TMapStore& store = form.Store();

  // The page already shown is read at once.
  EXPECT_TRUE(form.BrowserPanel()->isHidden());
  ASSERT_TRUE(WaitFor([&] { return mode->ExternalAttached() && store.InMaze == 1; }))
      << messages.Messages.join("; ").toStdString();
  const demogame::TCellPlace entrance = Session.World->Entrance(mkLabyrinth, 0);
  ASSERT_EQ(std::tuple(store.PlayerLevel, store.PlayerX, store.PlayerY),
            std::tuple(entrance.Level, entrance.X, entrance.Y));

  // Two moves in the browser, then two with the arrow keys; each back and
  // forth is avoided by taking the side not just come through where there
  // is one.
  for (int move = 0; move < 4; ++move) {
    const demogame::TCellPlace here{mkLabyrinth, 0, store.PlayerLevel, store.PlayerX,
                                    store.PlayerY};
    const TMapCell& truth = Session.World->CellAt(here);
    EXPECT_EQ(store.CellAt(here.Level, here.X, here.Y), truth) << here.X << "," << here.Y;
    const TStep* step = OpenStep(truth, move % 2);
    if (step == nullptr)
      step = OpenStep(truth, 0);
    ASSERT_NE(step, nullptr) << "the cell has no open side";
    if (move < 2) {
      const std::optional<TFrameRef> frame = Session.Player.FindMoveFrame();
      ASSERT_TRUE(frame.has_value());
      Session.Player.RunScript(
          *frame, QStringLiteral("document.querySelector('#%1 a').click();").arg(step->Division));
    } else {
      test::Grid(form).setFocus();
      QKeyEvent press(QEvent::KeyPress, step->Key, Qt::NoModifier);
      QApplication::sendEvent(&test::Grid(form), &press);
      QKeyEvent release(QEvent::KeyRelease, step->Key, Qt::NoModifier);
      QApplication::sendEvent(&test::Grid(form), &release);
      EXPECT_EQ(store.PositionKnown, 0);
    }
    ASSERT_TRUE(WaitFor([&] {
      return store.PositionKnown == 1 && store.PlayerX == here.X + step->Dx &&
             store.PlayerY == here.Y + step->Dy;
    })) << "move "
        << move << " was not followed";
    EXPECT_EQ(store.VisitAt(here.Level, store.PlayerX, store.PlayerY), 1);
  }
  const TMapCell& last =
      Session.World->CellAt({mkLabyrinth, 0, store.PlayerLevel, store.PlayerX, store.PlayerY});
  EXPECT_EQ(store.CellAt(store.PlayerLevel, store.PlayerX, store.PlayerY), last);

  // The browser goes away: the program's connection ends by itself, quietly.
  Session.Browser->Stop();
  EXPECT_TRUE(WaitFor([&] { return !Session.External->Attached(); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join("; ").toStdString();
  Session.Mode.reset();
}

}  // namespace
}  // namespace kronvel

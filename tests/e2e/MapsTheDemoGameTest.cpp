/*
 * Joins an in-process demo server, the embedded browser and the main window, and checks the way
 * from a served page to a cell in the map store. TPageEvents ties the browser's link to the form;
 * the test loads the start page, runs the login script and sends key events, then reads the store.
 * Pages arrive through the event loop, so what a page brings is checked only after a WaitFor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QUrl>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "WaitFor.h"
#include "app/TMainForm.h"
#include "app/TPageEvents.h"
#include "browser/TBrowserTabs.h"
#include "browser/TBrowserView.h"
#include "browser/TGameBrowserLink.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

using test::WaitFor;

// Adds up the Known fields on the player's current level alone; cell coordinates run from 1 to 30,
// not from 0.
int KnownCells(TMapStore& store) {
  int known = 0;
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 30; ++y)
      known += store.CellAt(store.PlayerLevel, x, y).Known;
  }
  return known;
}

// The player logs in on the demo game's start page; from then on every game
// page is read into the map, and the arrow keys walk the player.
TEST(MapsTheDemoGame, PagesFillTheMapAndKeysWalk) {
  const auto world = demogame::TDemoWorld::Generate(1);
  demogame::TDemoServer server(*world);
  const TResult<int> port = server.Start(0);
  ASSERT_TRUE(port) << port.Message();

  // The panel's layout takes the browser over below, so Qt's parent ownership deletes it, not the
  // test.
  auto* browser = new TBrowserTabs;
  test::TMainFormFakes fakes;
  TMainForm form(fakes.Parts(nullptr, browser->GameLink()));
  form.BrowserPanel()->layout()->addWidget(browser);
  const TPageEvents events(*browser->GameLink(), form, fakes.Dialogs);
  form.FormCreate();
  form.show();
  TMapStore& store = form.Store();

  const QString start = QStringLiteral("http://127.0.0.1:%1/").arg(*port);
  browser->Web()->load(QUrl(start));
  ASSERT_TRUE(WaitFor(
      [&] { return !browser->GameLink()->Busy() && browser->Web()->url() == QUrl(start); }));
  browser->GameLink()->RunScript(
      browser->GameLink()->TopDocument(),
      QStringLiteral("document.forms[0].elements[0].value='tester';"
                     "document.forms[0].elements[1].value='secret';Login();"));
  ASSERT_TRUE(WaitFor([&] { return store.InMaze == 1 && store.PlayerX > 0; }))
      << "no maze page was read";
  EXPECT_GE(KnownCells(store), 1);
  EXPECT_EQ(store.CellAt(store.PlayerLevel, store.PlayerX, store.PlayerY).Known, 1);

  // A key walks through the first open side, the next page confirms it.
  const TMapCell cell = store.CellAt(store.PlayerLevel, store.PlayerX, store.PlayerY);
  // The cell is a copy, so its sides stay those of the start cell when a page changes the store. y
  // grows downwards: from x 5, y 7 an open top leads to 5, 6.
  const struct {
    TWallKind Side;
    Qt::Key Key;
    int Dx, Dy;
  } steps[] = {{cell.Top, Qt::Key_Up, 0, -1},
               {cell.Left, Qt::Key_Left, -1, 0},
               {cell.Right, Qt::Key_Right, 1, 0},
               {cell.Bottom, Qt::Key_Down, 0, 1}};
  bool stepped = false;
  for (const auto& step : steps) {
    if (step.Side != wkPassage)
      continue;
    stepped = true;
    // Worked out before the key goes out, while the store still holds the old place.
    const int x = store.PlayerX + step.Dx;
    const int y = store.PlayerY + step.Dy;
    test::Grid(form).setFocus();
    QKeyEvent press(QEvent::KeyPress, step.Key, Qt::NoModifier);
    QApplication::sendEvent(&test::Grid(form), &press);
    QKeyEvent release(QEvent::KeyRelease, step.Key, Qt::NoModifier);
    QApplication::sendEvent(&test::Grid(form), &release);
    // sendEvent returns once the key is handled, and the answer needs the event loop that WaitFor
    // runs, so the position has to be unknown here.
    EXPECT_EQ(store.PositionKnown, 0);
    ASSERT_TRUE(WaitFor([&] { return store.PositionKnown == 1; })) << "no answer to the step";
    EXPECT_EQ(store.PlayerX, x);
    EXPECT_EQ(store.PlayerY, y);
    EXPECT_EQ(store.VisitAt(store.PlayerLevel, x, y), 1);
    break;
  }
  EXPECT_TRUE(stepped) << "the start cell has no open side";
  server.Stop();
}

}  // namespace
}  // namespace kronvel

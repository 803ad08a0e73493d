#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QTemporaryDir>
#include <optional>

#include "TChromium.h"
#include "TRecordedDialogs.h"
#include "TRecordedSounds.h"
#include "WaitFor.h"
#include "app/TExternalMode.h"
#include "app/TIniSetupsAccess.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "app/TUserDialogs.h"
#include "browser/TBrowserTabs.h"
#include "browser/TExternalBrowserLink.h"
#include "browser/TGameBrowserLink.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

using test::TChromium;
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
  void SetUp() override {
    World = demogame::TDemoWorld::Generate(1);
    Server = std::make_unique<demogame::TDemoServer>(*World);
    const TResult<int> port = Server->Start(0);
    ASSERT_TRUE(port) << port.Message();
    Site = QStringLiteral("127.0.0.1:%1/").arg(*port);
    Browser = std::make_unique<TChromium>(QUrl("http://" + Site));
    ASSERT_TRUE(Browser->Started()) << Browser->Log().toStdString();
  }
  void TearDown() override {
    Browser.reset();
    Server->Stop();
  }

  // The player logs in on the start page in the browser, through the
  // browser's own debugging connection, and the game's frames come up.
  void LogInInTheBrowser() {
    std::optional<TStatus> attached;
    Player.AttachExternalBrowser(Browser->DebugPort(), Site,
                                 [&](const TStatus& status) { attached = status; });
    ASSERT_TRUE(WaitFor([&] { return attached.has_value(); }));
    ASSERT_TRUE(attached->Ok()) << attached->Message();
    // The start page is there once its own frame has a script context.
    const auto onStartPage = [&] {
      const TProtocolFrame top = Player.Events().Frames().value(Player.TopDocument().FrameId);
      return !Player.Busy() && top.Url == "http://" + Site &&
             Player.Events().DefaultContextOf(Player.TopDocument().FrameId) != 0;
    };
    // The test's own login script can meet a script context that the page
    // is just replacing, and is then dropped; it is sent again while the
    // browser still shows the start page. What the program does after the
    // login is checked as before.
    const auto leftStartPage = [&] {
      return Player.Events().Frames().value(Player.TopDocument().FrameId).Url != "http://" + Site;
    };
    bool loggedIn = false;
    for (int attempt = 0; attempt < 3 && !loggedIn; ++attempt) {
      ASSERT_TRUE(WaitFor(onStartPage));
      Player.RunScript(Player.TopDocument(),
                       QStringLiteral("document.forms[0].elements[0].value='walker';"
                                      "document.forms[0].elements[1].value='secret';Login();"));
      loggedIn = WaitFor(leftStartPage, 15000);
    }
    ASSERT_TRUE(loggedIn);
    ASSERT_TRUE(WaitFor([&] { return !Player.Busy() && Player.FindMoveFrame().has_value(); }));
  }

  void WriteSettings(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[Setups]\nIsSDI=1\nURLDarnea=%1main.php\nDebugPort=%2\n")
                   .arg(Site)
                   .arg(Browser->DebugPort())
                   .toUtf8());
  }

  // The open side of the player's cell in the truth to take, the n-th one.
  const TStep* OpenStep(const TMapCell& truth, int n) const {
    for (const TStep& step : kSteps) {
      if (truth.*step.Side == wkPassage && n-- == 0)
        return &step;
    }
    return nullptr;
  }

  std::unique_ptr<demogame::TDemoWorld> World;
  std::unique_ptr<demogame::TDemoServer> Server;
  std::unique_ptr<TChromium> Browser;
  QString Site;
  TExternalBrowserLink Player;
};

TEST_F(FollowsAnExternalBrowser, MapFollowsMovesInTheBrowserAndByKeys) {
  LogInInTheBrowser();
  if (HasFatalFailure())
    return;
  QTemporaryDir folder;
  const QString ini = folder.filePath("data.ini");
  WriteSettings(ini);
  TIniFile settings(ini.toStdString());
  TIniSetupsAccess setups(settings);

  auto* embedded = new TBrowserTabs;
  TExternalBrowserLink external;
  TModeGameLink commands(*embedded->GameLink(), external);
  std::unique_ptr<TExternalMode> mode;
  TMainFormLinks links;
  links.Settings = &setups;
  links.Game = &commands;
  links.ApplyLayout = [&mode](bool isExternal) { mode->ApplyLayout(isExternal); };
  test::TRecordedSounds sounds;
  links.Sounds = &sounds;
  auto dialogs = std::make_unique<test::TRecordedDialogs>();
  test::TRecordedDialogs& messages = *dialogs;
  TMainForm form(std::move(links), std::move(dialogs));
  form.BrowserPanel()->layout()->addWidget(embedded);
  TExternalMode::TParts parts;
  parts.Embedded = embedded->GameLink();
  mode = std::make_unique<TExternalMode>(form, settings, commands, external, std::move(parts));
  form.FormCreate();
  form.show();
  TMapStore& store = form.Store();

  // The page already shown is read at once.
  EXPECT_TRUE(form.BrowserPanel()->isHidden());
  ASSERT_TRUE(WaitFor([&] { return mode->ExternalAttached() && store.InMaze == 1; }))
      << messages.Messages.join("; ").toStdString();
  const demogame::TCellPlace entrance = World->Entrance(mkLabyrinth, 0);
  ASSERT_EQ(std::tuple(store.PlayerLevel, store.PlayerX, store.PlayerY),
            std::tuple(entrance.Level, entrance.X, entrance.Y));

  // Two moves in the browser, then two with the arrow keys; each back and
  // forth is avoided by taking the side not just come through where there
  // is one.
  for (int move = 0; move < 4; ++move) {
    const demogame::TCellPlace here{mkLabyrinth, 0, store.PlayerLevel, store.PlayerX,
                                    store.PlayerY};
    const TMapCell& truth = World->CellAt(here);
    EXPECT_EQ(store.CellAt(here.Level, here.X, here.Y), truth) << here.X << "," << here.Y;
    const TStep* step = OpenStep(truth, move % 2);
    if (step == nullptr)
      step = OpenStep(truth, 0);
    ASSERT_NE(step, nullptr) << "the cell has no open side";
    if (move < 2) {
      const std::optional<TFrameRef> frame = Player.FindMoveFrame();
      ASSERT_TRUE(frame.has_value());
      Player.RunScript(
          *frame, QStringLiteral("document.querySelector('#%1 a').click();").arg(step->Division));
    } else {
      form.Grid().setFocus();
      QKeyEvent press(QEvent::KeyPress, step->Key, Qt::NoModifier);
      QApplication::sendEvent(&form.Grid(), &press);
      QKeyEvent release(QEvent::KeyRelease, step->Key, Qt::NoModifier);
      QApplication::sendEvent(&form.Grid(), &release);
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
      World->CellAt({mkLabyrinth, 0, store.PlayerLevel, store.PlayerX, store.PlayerY});
  EXPECT_EQ(store.CellAt(store.PlayerLevel, store.PlayerX, store.PlayerY), last);

  // The browser goes away: the program's connection ends by itself, quietly.
  Browser->Stop();
  EXPECT_TRUE(WaitFor([&] { return !external.Attached(); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join("; ").toStdString();
  mode.reset();
}

}  // namespace
}  // namespace kronvel

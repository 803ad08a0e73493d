/*
 * Runs TExternalMode with a real main window whose dialogs, sounds and embedded browser are fakes,
 * and checks what a switch between the embedded and the external layout does to the window, the
 * command routing, login and the proxy. A test writes data.ini, calls Create() and then usually
 * ApplyLayout(). The search for an external browser ends later, in the event loop, so its outcome
 * has to be waited for. The window and the mode share one TModeGameLink, which is how a layout
 * change redirects the window's commands.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <optional>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "WaitFor.h"
#include "app/TControlPanel.h"
#include "app/TExternalMode.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "app/TUserDialogs.h"
#include "browser/TExternalBrowserLink.h"
#include "settings/LanguageFiles.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// The embedded browser as the commands see it.
class TFakeEmbedded : public TGameLink {
 public:
  bool Busy() const override { return false; }
  void TakeSnapshot(TSnapshotDone done) override { done(QString()); }
  // Always finds a frame, so an empty answer through Commands shows that the question went to the
  // external link instead.
  std::optional<TFrameRef> FindMoveFrame() const override { return TFrameRef{{1, 1}, {}}; }
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef&, const QString& code) override { Scripts << code; }
  QStringList Scripts;
};

// A loopback port nobody listens on.
quint16 ClosedPort() {
  // Port 0 lets the system pick a free port. The server closes when it goes out of scope, so a
  // later connection to that number is refused.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

class ExternalModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the texts these tests need are filled in; STR19 is the message they compare. The table
    // outlives the fixture, so TearDown() empties it.
    LangTable() = {{"STR19", "Браузер с игрой не найден"}, {"STR40", "Карта"}};
    ASSERT_TRUE(Folder.isValid());
    Write("[Setups]\nDebugPort=" + QString::number(ClosedPort()) + "\n");
  }
  void TearDown() override {
    // The mode works on the form by reference, so it has to go first.
    Mode.reset();
    Form.reset();
    LangTable().clear();
    // The application proxy belongs to the whole process; without this the proxy test would change
    // the tests that run after it.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  }
  void Write(const QString& ini) {
    QFile file(Folder.filePath("data.ini"));
    // WriteOnly truncates, so each call replaces the whole file and has to repeat the DebugPort
    // line if it is still wanted.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ini.toUtf8());
  }
  void Create() {
    // A test may call Create() several times. The old mode and form go before the fakes they were
    // built on are replaced.
    Mode.reset();
    Form.reset();
    Fakes = std::make_unique<test::TMainFormFakes>();
    Dialogs = &Fakes->Dialogs;
    // LoginCommand() returning true means the external mode took the login; otherwise it counts as
    // one for the embedded browser. Mode is looked up at the time of the login, so it may still be
    // unset here.
    Fakes->Browser.OnLogin = [this] {
      if (!Mode->LoginCommand())
        ++EmbeddedLogins;
      return true;
    };
    Form = std::make_unique<TMainForm>(Fakes->Parts(nullptr, &Commands));
    Form->resize(1000, 700);
    TExternalMode::TParts parts;
    parts.Embedded = &Embedded;
    // Records the proxy in force at the moment the page opens, which shows whether it was set
    // beforehand.
    parts.OpenStartPage = [this] {
      StartPages << QNetworkProxy::applicationProxy().hostName() + ":" +
                        QString::number(QNetworkProxy::applicationProxy().port());
    };
    Mode = std::make_unique<TExternalMode>(*Form, Settings, Commands, External, Fakes->Dialogs,
                                           Fakes->Sounds, std::move(parts));
  }
  bool WaitForMessage() {
    return test::WaitFor([this] { return !Dialogs->Messages.isEmpty(); }, 10000);
  }

  QTemporaryDir Folder;
  // Needs Folder's path, so it must stay declared after Folder. It is built before SetUp() writes
  // the file.
  TIniFile Settings{Folder.filePath("data.ini").toStdString()};
  TFakeEmbedded Embedded;
  TExternalBrowserLink External;
  TModeGameLink Commands{Embedded, External};
  std::unique_ptr<test::TMainFormFakes> Fakes;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TExternalMode> Mode;
  // Points into Fakes and is renewed by each Create().
  test::TScriptedDialogs* Dialogs = nullptr;
  QStringList StartPages;
  int EmbeddedLogins = 0;
};

TEST_F(ExternalModeTest, StoredModeDecidesOverTheArgument) {
  // Without a stored IsSDI the argument decides. A stored value wins over it: "0" with the
  // argument true still gives the embedded layout.
  const struct {
    const char* Stored;
    bool Argument;
    bool External;
  } cases[] = {
      {nullptr, true, true}, {nullptr, false, false}, {"0", true, false}, {"1", false, true}};
  for (const auto& entry : cases) {
    QString ini = "[Setups]\nDebugPort=" + QString::number(ClosedPort()) + "\n";
    if (entry.Stored != nullptr)
      ini += QStringLiteral("IsSDI=") + entry.Stored + "\n";
    Write(ini);
    Create();
    Mode->ApplyLayout(entry.Argument);
    EXPECT_EQ(Mode->IsSDI(), entry.External) << entry.Stored << entry.Argument;
    EXPECT_EQ(Commands.ExternalOn(), entry.External);
    EXPECT_EQ(Form->BrowserPanel()->isHidden(), entry.External);
  }
}

// "No game address is set, the demo game is open" speaks of the embedded
// browser: the external layout, which hides it, hides the note too.
TEST_F(ExternalModeTest, DemoGameNoteGoesWithTheBrowserPanel) {
  // The note may be asked for before or after the switch; it must stay hidden in both orders and
  // appear once the embedded layout is back.
  for (const bool noteFirst : {true, false}) {
    SCOPED_TRACE(noteFirst);
    Create();
    Form->show();
    if (noteFirst)
      Form->ShowGameAddressNote();
    Mode->ApplyLayout(true);
    if (!noteFirst)
      Form->ShowGameAddressNote();
    auto* note = Form->findChild<QLabel*>(QStringLiteral("GameAddressNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    ASSERT_TRUE(WaitForMessage());  // no browser shows the game
    Mode->ApplyLayout(false);
    EXPECT_TRUE(note->isVisible());
  }
}

TEST_F(ExternalModeTest, ExternalLayoutShowsTheMapAloneAndSaysWhenNoBrowserShowsTheGame) {
  Create();
  Form->show();
  Mode->ApplyLayout(true);
  EXPECT_TRUE(Form->BrowserPanel()->isHidden());
  EXPECT_EQ(Form->width(), test::Grid(*Form).CellSize() * 32 + 30);
  ASSERT_TRUE(WaitForMessage());
  EXPECT_EQ(Dialogs->Messages, QStringList{"Браузер с игрой не найден"});
  EXPECT_EQ(Dialogs->Icons, std::vector{TUserDialogs::diPlain});
  EXPECT_FALSE(Mode->ExternalAttached());
  // The commands now go to the external browser, which shows no game frame.
  EXPECT_FALSE(Commands.FindMoveFrame().has_value());
  Commands.RunScript(TFrameRef{{1, 1}, {}}, "goTo(3)");
  EXPECT_TRUE(Embedded.Scripts.isEmpty());
}

TEST_F(ExternalModeTest, ExternalLayoutAppliedTwiceSaysOnceThatNoBrowserShowsTheGame) {
  Create();
  Mode->ApplyLayout(true);
  Mode->ApplyLayout(true);
  ASSERT_TRUE(WaitForMessage());
  // The first message ends the wait above, so a second one gets another 300 ms to turn up before
  // the count.
  test::RunEventsFor(300);
  EXPECT_EQ(Dialogs->Messages.size(), 1);
}

TEST_F(ExternalModeTest, ALinkDroppedForBreakingALimitSaysWhyInTheStatusBar) {
  Create();
  // The bound is inclusive and each frame id is new: F0 to F10000 make 10001 frames, one over the
  // limit.
  for (qsizetype frame = 0; frame <= TIEEvents::kMaxFrames; ++frame)
    External.Events().Receive(
        QStringLiteral(R"({"method":"Page.frameStartedLoading","params":{"frameId":"F%1"}})")
            .arg(frame));
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Связь с внешним браузером прервана: The browser window told of more "
                           "than 10000 frames: no game page has so many, the link is dropped."));
}

TEST_F(ExternalModeTest, AModeThatGoesDuringAnAttachSaysNothing) {
  QTcpServer silent;  // takes the request and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  Write("[Setups]\nDebugPort=" + QString::number(silent.serverPort()) + "\n");
  Create();
  Mode->ApplyLayout(true);
  // The pending connection proves the attach is under way, so the mode is destroyed in the middle
  // of it.
  ASSERT_TRUE(test::WaitFor([&] { return silent.hasPendingConnections(); }, 5000));
  Mode.reset();
  test::RunEventsFor(100);
  EXPECT_TRUE(Dialogs->Messages.isEmpty()) << Dialogs->Messages.join('|').toStdString();
}

TEST_F(ExternalModeTest, LoginAttachesInTheExternalModeAndLogsInOtherwise) {
  Create();
  Mode->ApplyLayout(false);
  Form->Menus().LoginItem->trigger();
  EXPECT_EQ(EmbeddedLogins, 1);
  Mode->ApplyLayout(true);
  ASSERT_TRUE(WaitForMessage());
  // Cleared so that the next wait can only be met by a message from the button's own attach.
  Dialogs->Messages.clear();
  test::Part<QPushButton>(*Form, "LogButton").click();
  ASSERT_TRUE(WaitForMessage());
  EXPECT_EQ(Dialogs->Messages, QStringList{"Браузер с игрой не найден"});
  EXPECT_EQ(EmbeddedLogins, 1);
}

TEST_F(ExternalModeTest, EmbeddedLayoutComesBackNormalWithTheProxyAndTheStartPage) {
  Write("[Setups]\nDebugPort=" + QString::number(ClosedPort()) +
        "\n[Proxy]\nUseProxy=1\nProxyAddress=127.0.0.5\nProxyPort=3128\n");
  Create();
  Form->show();
  const int width = Form->width();
  Mode->ApplyLayout(true);
  ASSERT_TRUE(WaitForMessage());
  // Puts the window into a state the embedded layout must undo: on top, with both login controls
  // disabled. Changing a window flag hides the window, hence the second show().
  Form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  Form->show();
  Form->Menus().LoginItem->setEnabled(false);
  test::Part<QPushButton>(*Form, "LogButton").setEnabled(false);
  Mode->ApplyLayout(false);
  // Delivers the posted layout events, so that the widths read below are the final ones.
  QApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form->BrowserPanel()->isHidden());
  EXPECT_GT(Form->BrowserPanel()->width(), 0);
  EXPECT_EQ(Form->width(), width);
  EXPECT_FALSE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Form->Menus().LoginItem->isEnabled());
  EXPECT_TRUE(test::Part<QPushButton>(*Form, "LogButton").isEnabled());
  EXPECT_FALSE(Mode->ExternalAttached());
  EXPECT_EQ(StartPages, (QStringList{"127.0.0.5:3128", "127.0.0.5:3128"}));

  // Switched off, the proxy set before stays in force for this run.
  Write("[Setups]\nDebugPort=1\n[Proxy]\nUseProxy=0\nProxyAddress=127.0.0.9\nProxyPort=1\n");
  Mode->ApplyLayout(false);
  EXPECT_EQ(StartPages.last(), "127.0.0.5:3128");
}

TEST_F(ExternalModeTest, CombatFramesSoundOnceAfterEachGameFrame) {
  Create();
  // Sounds is the running total. A combat frame before any game frame is silent; game_ref allows
  // one sound, which the next combat_ref uses up. After the second game_ref, loc does not use up
  // the permission, so the last combat_ref brings the total to 2.
  const struct {
    const char* Frame;
    int Sounds;
  } frames[] = {{"combat_ref", 0}, {"game_ref", 0}, {"combat_ref", 1}, {"combat_ref", 1},
                {"Combat_ref", 1}, {"game_ref", 1}, {"loc", 1},        {"combat_ref", 2}};
  for (const auto& frame : frames) {
    Mode->IEEventsDocumentComplete(frame.Frame, {});
    EXPECT_EQ(Fakes->Sounds.Combat, frame.Sounds) << frame.Frame;
    EXPECT_EQ(Fakes->Sounds.StaminaFull, 0);
  }
}

TEST_F(ExternalModeTest, DebugPortOutsideThePortRangeIsTheUsualOne) {
  // 70000 does not fit a 16-bit port and would wrap to 4464 if merely cast; it must give 9222, as
  // must zero, a negative number, text that is no number and, below, a missing key.
  const struct {
    const char* Stored;
    quint16 Port;
  } cases[] = {{"9333", 9333}, {"0", 9222}, {"70000", 9222}, {"abc", 9222}, {"-5", 9222}};
  for (const auto& entry : cases) {
    Write(QStringLiteral("[Setups]\nDebugPort=") + entry.Stored + "\n");
    Create();
    EXPECT_EQ(Mode->DebugPort(), entry.Port) << entry.Stored;
  }
  Write("[Setups]\n");
  Create();
  EXPECT_EQ(Mode->DebugPort(), 9222);
}

}  // namespace
}  // namespace kronvel

/*
 * Checks the link to a browser running outside the program, reached through its DevTools debugging
 * port. The first tests need no browser: they cover the choice of a target, the check of its
 * socket address, the reading of the target list and the keeping of the frame tree. The fixture
 * then starts a Chromium on the game page for each test and attaches the link to it. From there
 * the tests read snapshots, run scripts in frames and watch the events that the protocol sends.
 * Answers arrive through callbacks, so the tests wait for them with WaitFor.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <stdexcept>

#include "TChromium.h"
#include "TFixtureServer.h"
#include "WaitFor.h"
#include "browser/DevToolsTargets.h"
#include "browser/TExternalBrowserLink.h"

namespace kronvel {
namespace {

using test::TChromium;
using test::TFixtureServer;
using test::WaitFor;

// The structure takes the id first, while the calls below give the type first and the id last. The
// two fields left empty play no part in the choice.
TDevToolsTarget Target(const char* type, const char* url, const char* id) {
  return TDevToolsTarget{id, type, {}, url, {}};
}

TEST(DevToolsTargetsTest, TheFirstPageTargetShowingTheGameAddressIsTaken) {
  const QList<TDevToolsTarget> targets{
      Target("service_worker", "http://game/main.php", "worker"),
      Target("page", "http://other/index.php", "other"),
      Target("page", "http://game/MAIN.PHP", "case"),
      Target("iframe", "http://game/main.php", "frame"),
      Target("page", "http://game/main.php?a", "first"),
      Target("page", "http://game/main.php?b", "second"),
  };
  // The address is matched as a part of the URL, with case respected, and among page targets only.
  // So main.php passes over the worker, the capital MAIN.PHP and the frame, and takes the first of
  // the two pages left. An empty address matches nothing.
  const struct {
    const char* Address;
    const char* Id;
  } cases[] = {
      {"main.php", "first"}, {"MAIN.PHP", "case"}, {"index", "other"}, {"Main.php", ""}, {"", ""}};
  for (const auto& entry : cases) {
    const std::optional<TDevToolsTarget> chosen = ChooseGameTarget(targets, entry.Address);
    // A missing choice is compared as an empty id, which is how the table writes "none".
    EXPECT_EQ(chosen ? chosen->Id : QString(), entry.Id) << entry.Address;
  }
}

TEST(DevToolsTargetsTest, OnlyALoopbackWebSocketAtTheDebuggingPortIsUsed) {
  // The host has to be a loopback address written as a number, the scheme plain ws and the port
  // the one that was asked. A name that merely begins with localhost is refused, and so is
  // 0.0.0.0.
  const struct {
    const char* Url;
    bool Taken;
  } cases[] = {
      {"ws://127.0.0.1:9222/devtools/page/A", true},
      {"ws://[::1]:9222/devtools/page/A", true},
      {"ws://127.9.9.9:9222/devtools/page/A", true},
      {"ws://127.0.0.1:9223/devtools/page/A", false},
      {"ws://192.168.1.5:9222/devtools/page/A", false},
      {"ws://localhost.evil.example:9222/devtools/page/A", false},
      {"ws://0.0.0.0:9222/devtools/page/A", false},
      {"wss://127.0.0.1:9222/devtools/page/A", false},
      {"http://127.0.0.1:9222/devtools/page/A", false},
      {"", false},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(IsLoopbackDebuggerUrl(QUrl(entry.Url), 9222), entry.Taken) << entry.Url;
}

TEST(DevToolsTargetsTest, ATargetListThatIsNoListIsRefused) {
  // One entry that is not an object refuses the whole list, even when a proper one stands before
  // it.
  for (const char* json : {"", "{}", "[1]", "[{\"id\":\"x\"}, 2]", "[{"})
    EXPECT_FALSE(ParseTargetList(json).Ok()) << json;
  const TResult<QList<TDevToolsTarget>> list = ParseTargetList(
      R"([{"id":"A","type":"page","title":"t","url":"http://g/","webSocketDebuggerUrl":"ws://127.0.0.1:1/devtools/page/A"}])");
  ASSERT_TRUE(list.Ok());
  ASSERT_EQ(list->size(), 1);
  EXPECT_EQ((*list)[0].WebSocketUrl, QUrl("ws://127.0.0.1:1/devtools/page/A"));
}

TEST(DevToolsTargetsTest, ARedirectFromTheDebuggingPortIsNeverFollowed) {
  TFixtureServer port(QStringLiteral(KRONVEL_BROWSER_FIXTURES));
  TFixtureServer elsewhere(QStringLiteral(KRONVEL_BROWSER_FIXTURES));
  ASSERT_TRUE(port.Listen());
  ASSERT_TRUE(elsewhere.Listen());
  // The redirect's own body looks like a list with a window on the port.
  const QByteArray list =
      QStringLiteral(R"([{"id":"A","type":"page","url":"http://g/main.php",)"
                     R"("webSocketDebuggerUrl":"ws://127.0.0.1:%1/devtools/page/A"}])")
          .arg(port.Port())
          .toUtf8();
  // The redirect's answer carries a body that would pass as a target list. The attach has to fail
  // without reading that body as the list and without asking the other server.
  port.SetRedirect(QStringLiteral("/json/list"), elsewhere.Url("/json/list"), list);
  TExternalBrowserLink link;
  std::optional<TStatus> result;
  link.AttachExternalBrowser(port.Port(), QStringLiteral("main.php"),
                             [&](const TStatus& status) { result = status; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  EXPECT_FALSE(result->Ok());
  EXPECT_FALSE(link.Attached());
  // Exactly one request: after the redirect the link neither tries again nor goes on to a socket.
  EXPECT_EQ(port.Requested(), QStringList{"/json/list"});
  EXPECT_TRUE(elsewhere.Requested().isEmpty()) << elsewhere.Requested().join(',').toStdString();
}

TEST(IEEventsTest, AFrameWithoutAnIdIsNotTaken) {
  TIEEvents events;
  // The tree is T, below it L, and below L two frames named no_combat, one of them without an id.
  // Only the one with the id N may be kept.
  events.TakeFrameTree(QJsonDocument::fromJson(R"({"frameTree": {
      "frame": {"id": "T", "name": "", "url": "http://g/main.php"},
      "childFrames": [{"frame": {"id": "L", "parentId": "T", "name": "loc", "url": "http://g/loc.php"},
                       "childFrames": [{"frame": {"parentId": "L", "name": "no_combat"}},
                                       {"frame": {"id": "N", "parentId": "L", "name": "no_combat"}}]}]}})")
                           .object());
  // Three events that name no frame: one lacks the frame's id, one has it empty and one describes
  // a frame without it. None of them may add an entry.
  for (
      const char* message :
      {R"({"method": "Page.frameAttached", "params": {"parentFrameId": "L"}})",
       R"({"method": "Page.frameStartedLoading", "params": {"frameId": ""}})",
       R"({"method": "Page.frameNavigated", "params": {"frame": {"parentId": "L", "name": "no_combat"}}})"})
    events.Receive(QString::fromUtf8(message));
  EXPECT_EQ(events.Frames().keys(), (QStringList{"L", "N", "T"}));
  EXPECT_EQ(events.TopFrameId(), "T");
  // The lookup by name goes down one level at a time, from T to loc and from there to no_combat.
  // It has to give N, not the empty id of the frame that was left out.
  EXPECT_EQ(events.ChildFrameNamed(events.ChildFrameNamed("T", "loc"), "no_combat"), "N");
  for (const TProtocolFrame& frame : events.Frames())
    EXPECT_FALSE(frame.Loading);
}

// The two servers are shared by the whole suite, while the browser and the link are made anew for
// each test, so no frames or events carry over.
class ExternalBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Site = new TFixtureServer(QStringLiteral(KRONVEL_BROWSER_FIXTURES));
    OtherSite = new TFixtureServer(QStringLiteral(KRONVEL_BROWSER_FIXTURES));
    ASSERT_TRUE(Site->Listen());
    ASSERT_TRUE(OtherSite->Listen());
    // The first site has to know the second one's origin, because the game page contains a frame
    // from there.
    Site->SetOtherOrigin(OtherSite->Origin());
  }
  static void TearDownTestSuite() {
    delete Site;
    delete OtherSite;
  }

  void SetUp() override {
    Browser = std::make_unique<TChromium>(QUrl(Site->Url("/main.php")));
    ASSERT_TRUE(Browser->Started()) << Browser->Log().toStdString();
  }

  TStatus Attach(const QString& address) {
    std::optional<TStatus> result;
    Link.AttachExternalBrowser(Browser->DebugPort(), address,
                               [&](const TStatus& status) { result = status; });
    EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
    // If no answer comes in time, the caller gets an error and not an empty optional, and the
    // expectation above has already failed the test.
    return result.value_or(TError{"no answer"});
  }

  // Attaches once the browser shows the whole game page.
  void AttachToGame() {
    // Right after its start the browser may not show the page yet, so the attach is repeated until
    // it succeeds. After that the loop waits for the loading to end and for the move frame to
    // appear, which the scripts need.
    ASSERT_TRUE(WaitFor([&] {
      if (!Link.Attached())
        Attach(QStringLiteral("main.php"));
      return Link.Attached() && !Link.Busy() && Link.FindMoveFrame().has_value();
    }));
  }

  // Text that is not a JSON object gives an empty object, so the comparisons in the tests fail and
  // nothing crashes.
  QJsonObject Snapshot() {
    QString json;
    bool done = false;
    Link.TakeSnapshot([&](const QString& text) {
      json = text;
      done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return QJsonDocument::fromJson(json.toUtf8()).object();
  }

  // An index past the end gives an undefined value and so an empty object, and a missing frame
  // shows up as an empty name.
  static QJsonObject Frame(const QJsonObject& document, int index) {
    return document.value(u"frames").toArray().at(index).toObject();
  }

  static inline TFixtureServer* Site = nullptr;
  static inline TFixtureServer* OtherSite = nullptr;
  std::unique_ptr<TChromium> Browser;
  // Declared after Browser and so destroyed first: the link goes away while the browser object
  // still exists.
  TExternalBrowserLink Link;
};

TEST_F(ExternalBrowserTest, AttachReadsTheGamePageWithEveryFrame) {
  QStringList titles;
  // Connected before the attach, so a title reported while attaching is not missed.
  QObject::connect(&Link.Events(), &TIEEvents::TitleChange,
                   [&](const QString& title) { titles.append(title); });
  AttachToGame();
  EXPECT_TRUE(WaitFor([&] { return titles.contains("game"); }));
  const QJsonObject top = Snapshot().value(u"document").toObject();
  EXPECT_EQ(top.value(u"url").toString(), Site->Url("/main.php"));
  EXPECT_EQ(Frame(top, 0).value(u"name").toString(), "chat");
  const QJsonObject loc = Frame(top, 1);
  EXPECT_EQ(loc.value(u"name").toString(), "loc");
  EXPECT_EQ(Frame(loc, 0).value(u"name").toString(), "game_ref");
  const QJsonObject page = Frame(loc, 1);
  EXPECT_EQ(page.value(u"name").toString(), "no_combat");
  // The key has to be present with the value null. A missing key would be undefined, which isNull
  // does not accept.
  EXPECT_TRUE(page.value(u"error").isNull());
  // Indexes count from 0: the second cell of the second row in the second table.
  const QJsonObject cell = page.value(u"tables")[1]
                               .toObject()
                               .value(u"rows")[1]
                               .toObject()
                               .value(u"cells")[1]
                               .toObject();
  EXPECT_TRUE(cell.value(u"text").toString().startsWith("line one\r\nline two"));
  // The frame from the other origin gives an error text, yet its address is still reported.
  EXPECT_TRUE(Frame(loc, 2).value(u"error").isString());
  EXPECT_EQ(Frame(loc, 2).value(u"url").toString(), OtherSite->Url("/foreign.php"));
}

TEST_F(ExternalBrowserTest, ScriptsRunInTheMoveFrameAndItsReloadsAreReportedByName) {
  AttachToGame();
  QStringList completed;
  QStringList navigated;
  QObject::connect(&Link, &TGameLink::FrameCompleted,
                   [&](const QString& name) { completed.append(name); });
  QObject::connect(&Link.Events(), &TIEEvents::NavigateComplete2,
                   [&](const QString&, const QString& url) { navigated.append(url); });
  // A handler that fails does not stop the events after it.
  QObject::connect(&Link.Events(), &TIEEvents::DocumentComplete,
                   [](const QString&, const QString&) { throw std::runtime_error("handler"); });
  // The error thrown here stays inside the page, and the script sent after it still has to run.
  Link.RunScript(*Link.FindMoveFrame(), QStringLiteral("throw new Error('refused')"));
  Link.RunScript(*Link.FindMoveFrame(),
                 QStringLiteral("goTo(3); parent.frames['game_ref'].location.reload()"));
  // The wait ends when the reload of game_ref is reported by the frame's name, although the
  // handler above throws at each finished document. The move was made earlier in the same script,
  // so the snapshot below can look for its text.
  ASSERT_TRUE(WaitFor([&] { return completed.contains("game_ref"); }));
  EXPECT_TRUE(navigated.contains(Site->Url("/maze_ref.php")));
  const QJsonObject page = Frame(Frame(Snapshot().value(u"document").toObject(), 1), 1);
  QString hru;
  for (const QJsonValue& div : page.value(u"divs").toArray()) {
    if (div.toObject().value(u"id").toString() == "hru")
      hru = div.toObject().value(u"text").toString();
  }
  EXPECT_EQ(hru, "moved 3");

  // Cleared so that a chat entry can come only from an event after this point.
  completed.clear();
  Link.RunScript(Link.TopDocument(), QStringLiteral("frames['chat'].location.reload()"));
  EXPECT_TRUE(WaitFor([&] { return completed.contains("chat"); }));
}

// The protocol itself tells when a frame stops loading, however it ends.
TEST_F(ExternalBrowserTest, AFrameNavigationThatEndsWithoutADocumentEndsTheBusyMark) {
  AttachToGame();
  for (const char* address : {"/nocontent", "/drop"}) {
    SCOPED_TRACE(address);
    // The count is taken before the navigation, and the wait below asks for a higher one. Without
    // that wait the busy check could pass before the navigation had begun.
    const int requests = static_cast<int>(Site->Requested().count(address));
    Link.RunScript(*Link.FindMoveFrame(), QStringLiteral("location.href = '%1'").arg(address));
    ASSERT_TRUE(WaitFor([&] { return Site->Requested().count(address) > requests; }));
    EXPECT_TRUE(WaitFor([&] { return !Link.Busy(); }, 10000));
  }
}

TEST_F(ExternalBrowserTest, AnAddressShownNowhereIsNotAttached) {
  // The same browser accepts the right address first, so the refusals below come from the address
  // and not from a browser that is still starting.
  ASSERT_TRUE(WaitFor([&] { return Attach(QStringLiteral("main.php")).Ok(); }));
  for (const char* address : {"MAIN.PHP", "no-such-page"}) {
    EXPECT_FALSE(Attach(QString::fromLatin1(address)).Ok()) << address;
    // A failed attach also gives up the connection that was there before.
    EXPECT_FALSE(Link.Attached());
  }
  // With the browser gone, even the right address has to be refused.
  Browser->Stop();
  EXPECT_FALSE(Attach(QStringLiteral("main.php")).Ok());
}

TEST_F(ExternalBrowserTest, TheWindowClosingOrTheBrowserQuittingDisconnectsTheSink) {
  AttachToGame();
  int quits = 0;
  QObject::connect(&Link.Events(), &TIEEvents::OnQuit, [&] { ++quits; });
  // Closes the window through the protocol. The sink has to report one quit and the link has to
  // count as detached.
  Link.Events().Send(QStringLiteral("Page.close"));
  EXPECT_TRUE(WaitFor([&] { return quits == 1 && !Link.Attached(); }));

  // The new browser is made before the old object is destroyed. The same link is then attached
  // again, which shows that it can be used after a quit.
  Browser = std::make_unique<TChromium>(QUrl(Site->Url("/main.php")));
  ASSERT_TRUE(Browser->Started());
  AttachToGame();
  Browser->Stop();
  // Stopping the browser itself has to give the second quit, and with no connection there is no
  // move frame to find.
  EXPECT_TRUE(WaitFor([&] { return quits == 2 && !Link.Attached(); }));
  EXPECT_FALSE(Link.FindMoveFrame().has_value());
}

}  // namespace
}  // namespace kronvel

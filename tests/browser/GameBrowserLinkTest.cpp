/*
 * Runs the link to the game page in a real web engine view against two local fixture servers, the
 * second of which plays another site. Results arrive through the Qt event loop, so a test starts a
 * load, a script or a snapshot and then waits until its effect shows. The names of completed
 * frames gather in one list, and a snapshot comes back as JSON whose frames are nested as in the
 * page. The later tests hold back, break off or divert navigations to check that the busy state
 * begins and ends with them.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <chrono>
#include <functional>
#include <memory>

#include "TFixtureServer.h"
#include "WaitFor.h"
#include "browser/TGameBrowserLink.h"

namespace kronvel {
namespace {

using test::TFixtureServer;
using test::WaitFor;

class GameBrowserLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Site.Listen());
    ASSERT_TRUE(OtherSite.Listen());
    // The foreign frame of main.php is loaded from this origin, which makes it a frame of another
    // site.
    Site.SetOtherOrigin(OtherSite.Origin());
    View = std::make_unique<QWebEngineView>();
    View->resize(800, 600);
    Link = std::make_unique<TGameBrowserLink>(View.get());
    // Connected before the first load, so no completion is missed.
    QObject::connect(Link.get(), &TGameLink::FrameCompleted,
                     [this](const QString& name) { Completed.append(name); });
  }

  // Loads a page of the fixture site and returns once the view has finished and the link is idle;
  // neither alone is waited for, since they are separate signs. A failed load also emits
  // loadFinished, so a return does not prove that the page arrived.
  void Open(const QString& path) {
    bool finished = false;
    const QMetaObject::Connection connection = QObject::connect(
        View.get(), &QWebEngineView::loadFinished, [&finished] { finished = true; });
    View->load(QUrl(Site.Url(path)));
    EXPECT_TRUE(WaitFor([&] { return finished && !Link->Busy(); }));
    // The lambda writes to a local variable, so the connection must not outlive this call; a later
    // load would write to a variable that is gone.
    QObject::disconnect(connection);
  }

  // Turns the callback into a return value. If no answer comes in time, the expectation fails and
  // the result is an empty object.
  QJsonObject Snapshot() {
    QString json;
    bool done = false;
    Link->TakeSnapshot([&](const QString& text) {
      json = text;
      done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return QJsonDocument::fromJson(json.toUtf8()).object();
  }

  // An index past the end gives an empty object, because QJsonArray::at returns an undefined value
  // there. A missing frame therefore shows up as a failed comparison and not as a crash.
  static QJsonObject Frame(const QJsonObject& document, int index) {
    return document.value(u"frames").toArray().at(index).toObject();
  }

  // Looks only at the divisions listed for this document, not at those in its frames. An unknown
  // id gives an empty object, whose values read as empty strings.
  static QJsonObject DivisionNamed(const QJsonObject& document, const QString& id) {
    for (const QJsonValue& div : document.value(u"divs").toArray()) {
      if (div.toObject().value(u"id").toString() == id)
        return div.toObject();
    }
    return {};
  }

  TFixtureServer Site{QStringLiteral(KRONVEL_BROWSER_FIXTURES)};
  TFixtureServer OtherSite{QStringLiteral(KRONVEL_BROWSER_FIXTURES)};
  std::unique_ptr<QWebEngineView> View;
  // Declared after the view, so it is destroyed before the view whose pointer it was given.
  std::unique_ptr<TGameBrowserLink> Link;
  // Grows over the whole test. A test that waits for a frame to complete again has to clear it
  // first, or an old name would end the wait at once.
  QStringList Completed;
};

TEST_F(GameBrowserLinkTest, EveryFrameReportsItsWindowNameButTheTopDocumentDoesNot) {
  Open(QStringLiteral("/main.php"));
  ASSERT_TRUE(WaitFor([this] { return Completed.size() >= 5; }));
  // Frames complete in no fixed order, hence the sorting. The wait accepts five names or more, but
  // the comparison is exact, so a surplus name that has arrived fails the test.
  QStringList names = Completed;
  names.sort();
  // The top document calls its window "game_ref" too; it must not count.
  EXPECT_EQ(names, (QStringList{"chat", "foreign", "game_ref", "loc", "no_combat"}));
}

TEST_F(GameBrowserLinkTest, SnapshotHoldsEveryFrameInIndexOrderWithAnotherSiteMarked) {
  Open(QStringLiteral("/main.php"));
  const QJsonObject snapshot = Snapshot();
  EXPECT_EQ(snapshot.value(u"busy"), QJsonValue(false));
  const QJsonObject top = snapshot.value(u"document").toObject();
  EXPECT_EQ(top.value(u"url").toString(), Site.Url("/main.php"));
  EXPECT_TRUE(top.value(u"error").isNull());

  const QJsonArray frames = top.value(u"frames").toArray();
  ASSERT_EQ(frames.size(), 2);
  EXPECT_EQ(Frame(top, 0).value(u"name").toString(), "chat");
  EXPECT_EQ(Frame(top, 0).value(u"url").toString(), Site.Url("/chmain.php"));
  const QJsonObject loc = Frame(top, 1);
  EXPECT_EQ(loc.value(u"name").toString(), "loc");

  const QStringList expectedNames{"game_ref", "no_combat", "foreign"};
  ASSERT_EQ(loc.value(u"frames").toArray().size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Frame(loc, i).value(u"name").toString(), expectedNames[i]);
  EXPECT_TRUE(Frame(loc, 1).value(u"error").isNull());
  // A frame of another site keeps its place, name and address, but its content is not readable:
  // the error is a text instead of null, and the list of divisions is empty.
  const QJsonObject foreign = Frame(loc, 2);
  EXPECT_TRUE(foreign.value(u"error").isString());
  EXPECT_FALSE(foreign.value(u"error").toString().isEmpty());
  EXPECT_EQ(foreign.value(u"url").toString(), OtherSite.Url("/foreign.php"));
  EXPECT_TRUE(foreign.value(u"divs").toArray().isEmpty());
}

TEST_F(GameBrowserLinkTest, SnapshotReadsTablesDivisionsImagesAndForms) {
  Open(QStringLiteral("/main.php"));
  // Index 1 of the top document is loc, and index 1 of loc is no_combat, the frame that the path
  // {1, 1} names elsewhere.
  const QJsonObject page = Frame(Frame(Snapshot().value(u"document").toObject(), 1), 1);
  const QJsonArray tables = page.value(u"tables").toArray();
  ASSERT_EQ(tables.size(), 3);
  const auto cell = [&](int table, int row, int column) {
    return tables[table]
        .toObject()
        .value(u"rows")
        .toArray()[row]
        .toObject()
        .value(u"cells")
        .toArray()[column]
        .toObject();
  };
  EXPECT_EQ(cell(0, 0, 1).value(u"text").toString().trimmed(), "Ур3 (12, 7)");
  // A nested table's rows are its own, not the outer table's.
  EXPECT_EQ(tables[1].toObject().value(u"rows").toArray().size(), 2);
  EXPECT_EQ(cell(1, 1, 0).value(u"html").toString(),
            "<a onclick=javascript:goTo(7) href=#><img src=/img/go3.gif alt=\"a door\"></a>");
  EXPECT_TRUE(cell(1, 1, 1).value(u"text").toString().startsWith("line one\r\nline two"));

  const QJsonObject picks = DivisionNamed(page, "picks");
  EXPECT_EQ(picks.value(u"html").toString(),
            "Здесь лежит:<br><a onclick=javascript:pickUp(3)>ring &amp; gem</a>");
  // The html keeps the tags and the entity, while the text drops the tags, turns &amp; into a
  // plain ampersand and br into a carriage return and line feed.
  EXPECT_EQ(picks.value(u"text").toString(), "Здесь лежит:\r\nring & gem");
  EXPECT_EQ(page.value(u"divs").toArray().size(), 2);

  const QJsonArray images = page.value(u"images").toArray();
  ASSERT_EQ(images.size(), 3);
  EXPECT_EQ(images[1].toObject().value(u"id").toString(), "title_img");
  // The address is resolved against the site here, unlike the src inside a cell's html, which
  // stays as the page wrote it.
  EXPECT_EQ(images[1].toObject().value(u"src").toString(), Site.Url("/img/trap1.gif"));
  EXPECT_EQ(images[2].toObject().value(u"src").toString(), Site.Url("/flags/default.gif"));

  const QJsonArray elements =
      page.value(u"forms").toArray()[0].toObject().value(u"elements").toArray();
  ASSERT_EQ(elements.size(), 3);
  // Whole objects are compared, so an element may carry its name and type and nothing else; a
  // value typed into the password field would fail the test.
  EXPECT_EQ(elements[0].toObject(), (QJsonObject{{"name", "login"}, {"type", "text"}}));
  EXPECT_EQ(elements[1].toObject(), (QJsonObject{{"name", "pass"}, {"type", "password"}}));
  EXPECT_EQ(elements[2].toObject(), (QJsonObject{{"name", ""}, {"type", "submit"}}));
}

TEST_F(GameBrowserLinkTest, MarkupIsWrittenInTheClassicAttributeForm) {
  Open(QStringLiteral("/markup.php"));
  const QJsonObject page = Snapshot().value(u"document").toObject();
  // A value is written without quotes unless it is empty or holds a blank, a tab, an equals sign,
  // a quote of either kind, an angle bracket or a backtick; colons, slashes and parentheses need
  // none. Inside quotes only the double quote of these becomes an entity. Angle brackets and
  // ampersands are escaped in text, but script text stays as it is.
  const struct {
    const char* Id;
    const char* Html;
  } cases[] = {
      {"bare", "<a onclick=javascript:goTo(3) href=/x.php>x</a>"},
      {"blank", "<span title=\"a b\">y</span>"},
      {"tab", "<span title=\"a\tb\">y</span>"},
      {"equals", "<a href=\"/a.php?b=c\">z</a>"},
      {"apostrophe", "<a onclick=\"pickUp('x')\">w</a>"},
      {"quote", "<span title=\"say &quot;hi&quot;\">v</span>"},
      {"angles", "<span title=\"a<b\" lang=\"c>d\">u</span>"},
      {"backtick", "<span title=\"a`b\">t</span>"},
      {"empty", "<input disabled=\"\" value=\"\">"},
      {"case", "<b class=Big>bold</b><br><!-- note -->"},
      {"escapes", "a &lt; b &amp; c&nbsp;d"},
      {"script", "<script>var a = 1 < 2;</script>"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(DivisionNamed(page, entry.Id).value(u"html").toString(),
              QString::fromUtf8(entry.Html))
        << entry.Id;
  }
  EXPECT_EQ(DivisionNamed(page, "lines").value(u"text").toString(), "one\r\ntwo\r\n\r\nthree");
}

TEST_F(GameBrowserLinkTest, RunScriptReachesTheMoveFrameInThePageWorldAndDropsErrors) {
  Open(QStringLiteral("/main.php"));
  const std::optional<TFrameRef> frame = Link->FindMoveFrame();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->IndexPath, (QList<int>{1, 1}));

  // The error must be dropped without holding up the next script. That one calls goTo, a function
  // of the page itself, so it works only in the page's own script world.
  Link->RunScript(*frame, QStringLiteral("throw new Error('refused')"));
  Link->RunScript(*frame, QStringLiteral("goTo(3)"));
  // The script's effect is read from a fresh snapshot each time. Snapshot waits as well, so used
  // as a condition below it nests one wait inside another.
  const auto hruText = [this] {
    const QJsonObject page = Frame(Frame(Snapshot().value(u"document").toObject(), 1), 1);
    return DivisionNamed(page, "hru").value(u"text").toString();
  };
  EXPECT_TRUE(WaitFor([&] { return hruText() == "moved 3"; })) << hruText().toStdString();

  // The first load has already put chat in the list; only a name added from here on proves the
  // reload.
  Completed.clear();
  Link->RunScript(Link->TopDocument(), QStringLiteral("frames['chat'].location.reload()"));
  EXPECT_TRUE(WaitFor([&] { return Completed.contains("chat"); }));
}

TEST_F(GameBrowserLinkTest, NoMoveFrameOnAPageWithoutGameFrames) {
  Open(QStringLiteral("/markup.php"));
  EXPECT_FALSE(Link->FindMoveFrame().has_value());
}

TEST_F(GameBrowserLinkTest, BusyWhileTheFramesetIsLoading) {
  // Open would not do here, since it waits for the end of a load that the server is holding back.
  View->load(QUrl(Site.Url("/slow_frame.php")));
  ASSERT_TRUE(WaitFor([this] { return Site.HeldRequests() == 1; }));
  EXPECT_TRUE(Link->Busy());
  Site.ReleaseSlow();
  EXPECT_TRUE(WaitFor([this] { return Completed.contains("no_combat") && !Link->Busy(); }))
      << Completed.join(',').toStdString() << " busy " << Link->Busy() << " held "
      << Site.HeldRequests();
}

TEST_F(GameBrowserLinkTest, BusyWhileTheTopDocumentIsHeldBack) {
  ASSERT_FALSE(Link->Busy());
  // Until the server answers there is no document to report on.
  View->load(QUrl(Site.Url("/slow/markup.php")));
  ASSERT_TRUE(WaitFor([this] { return Site.HeldRequests() == 1; }));
  EXPECT_TRUE(Link->Busy());
  Site.ReleaseSlow();
  EXPECT_TRUE(WaitFor([this] { return !Link->Busy(); }));
}

TEST_F(GameBrowserLinkTest, BusyWhileAFrameOfTheTopDocumentIsLoading) {
  Open(QStringLiteral("/main.php"));
  // The move frame navigates to a page that the server holds back.
  Link->RunScript(TFrameRef{{1, 1}, {}}, QStringLiteral("location.href = '/slow/no_combat.php'"));
  ASSERT_TRUE(WaitFor([this] { return Site.HeldRequests() == 1; }));
  // The request reaching the server and the mark reaching the link are separate events, so the
  // mark is waited for and not expected at once.
  EXPECT_TRUE(WaitFor([this] { return Link->Busy(); }));
  // Cleared while the server still holds the answer, so a no_combat seen afterwards can only come
  // from the new document.
  Completed.clear();
  Site.ReleaseSlow();
  ASSERT_TRUE(WaitFor([this] { return Completed.contains("no_combat") && !Link->Busy(); }));
  EXPECT_EQ(Link->FindMoveFrame()->IndexPath, (QList<int>{1, 1}));
}

TEST_F(GameBrowserLinkTest, AFrameWhoseNavigationEndsInADownloadIsNotLeftBusy) {
  Open(QStringLiteral("/main.php"));
  bool downloaded = false;
  QObject::connect(View->page()->profile(), &QWebEngineProfile::downloadRequested,
                   [&downloaded](QWebEngineDownloadRequest* download) {
                     download->cancel();
                     downloaded = true;
                   });
  // A download puts no new document into the frame. The old one stays, so the mark set on leaving
  // it must go again and the move frame must still be found at its path.
  Link->RunScript(TFrameRef{{1, 1}, {}}, QStringLiteral("location.href = '/file.bin'"));
  ASSERT_TRUE(WaitFor([&] { return downloaded; }));
  EXPECT_TRUE(WaitFor([this] { return !Link->Busy(); }));
  EXPECT_EQ(Link->FindMoveFrame()->IndexPath, (QList<int>{1, 1}));
}

// However the navigation of a frame ends, the frame is no longer busy, and
// only its end makes it so: the wait for a sign from it is far longer here.
TEST_F(GameBrowserLinkTest, AFrameNavigationThatEndsInAnyWayEndsTheBusyMark) {
  const QString goTo = QStringLiteral("location.href = '%1'");
  // End is what breaks off or completes a navigation that the server holds; a row without it ends
  // by itself. The rows share one view and one server, so their order matters.
  const struct {
    const char* Case;
    const char* Address;
    std::function<void()> End;
  } cases[] = {
      {"failed", "/drop", {}},
      {"cancelled", "/slow/no_combat.php",
       [this] {
         Link->RunScript(TFrameRef{{1, 1}, {}}, QStringLiteral("window.stop()"));
       }},
      {"stopped", "/slow/no_combat.php", [this] { View->stop(); }},
      {"replaced", "/slow/no_combat.php",
       [this, goTo] {
         Link->RunScript(TFrameRef{{1, 1}, {}}, goTo.arg("/no_combat.php?again"));
       }},
      // Held requests are answered at once from here on.
      {"committed", "/slow/no_combat.php", [this] { Site.ReleaseSlow(); }},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Case);
    Open(QStringLiteral("/main.php"));
    Link->SetLeavingWait(std::chrono::minutes(10));
    // Navigations broken off by earlier rows may leave their requests held at the server, so a row
    // looks for one more than before instead of for exactly one.
    const int held = Site.HeldRequests();
    Link->RunScript(TFrameRef{{1, 1}, {}}, goTo.arg(entry.Address));
    // The failing navigation has no held request to wait for and may be over before its busy mark
    // could be seen, so that row goes straight to the final wait.
    if (entry.End) {
      ASSERT_TRUE(WaitFor([&] { return Site.HeldRequests() > held && Link->Busy(); }));
      entry.End();
    }
    EXPECT_TRUE(WaitFor([this] { return !Link->Busy(); }, 10000));
    // The link lives on into the next row, whose Open runs before the long wait is set again.
    Link->SetLeavingWait(TGameBrowserLink::kLeavingWait);
  }
}

// An answer without content leaves the frame's document with no sign at all:
// a document still in place a while after it was left is taken to stay.
TEST_F(GameBrowserLinkTest, AFrameNavigationAnsweredWithNoContentEndsTheBusyMark) {
  Open(QStringLiteral("/main.php"));
  // Long enough for the next check to see the link busy. With a very short wait the mark could
  // come and go between two looks.
  Link->SetLeavingWait(std::chrono::milliseconds(1500));
  Link->RunScript(TFrameRef{{1, 1}, {}}, QStringLiteral("location.href = '/nocontent'"));
  ASSERT_TRUE(WaitFor([this] { return Link->Busy(); }));
  EXPECT_TRUE(WaitFor([this] { return !Link->Busy(); }));
  // Shows that the navigation really reached the server, and did so once, so the mark was not
  // cleared merely because nothing had been asked for.
  EXPECT_EQ(Site.Requested().count("/nocontent"), 1);
  EXPECT_EQ(Link->FindMoveFrame()->IndexPath, (QList<int>{1, 1}));
}

}  // namespace
}  // namespace kronvel

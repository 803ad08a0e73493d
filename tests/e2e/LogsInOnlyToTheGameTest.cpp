#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <QUrl>
#include <QWebEnginePage>

#include "TDemoSession.h"
#include "app/GameLogin.h"
#include "app/QtLangText.h"
#include "browser/TBrowserTabs.h"
#include "browser/TBrowserView.h"
#include "settings/StartPageChoice.h"

namespace kronvel::test {
namespace {

// Opens the address in the first tab and waits for it to be shown.
bool Show(TDemoSession& session, const QUrl& address) {
  session.Browser->Web()->load(address);
  return WaitFor([&] { return !session.Link->Busy() && session.Browser->Web()->url() == address; });
}

// The values of the first form's first two fields on the page shown.
QString Fields(TDemoSession& session) {
  QString fields;
  bool done = false;
  session.Browser->Web()->page()->runJavaScript(
      QStringLiteral("(function () { var e = document.forms[0].elements;"
                     " return e[0].value + '|' + e[1].value; })()"),
      [&](const QVariant& value) {
        fields = value.toString();
        done = true;
      });
  EXPECT_TRUE(WaitFor([&] { return done; }));
  return fields;
}

// The same login page on another origin (another port of loopback): a
// redirect or a link followed in the first tab can lead there.
TEST(LogsInOnlyToTheGame, PasswordGoesOnlyToThePagesOfTheStartPagesOrigin) {
  TDemoSession session;
  demogame::TDemoServer other(*session.World);
  const TResult<int> port = other.Start(0);
  ASSERT_TRUE(port.Ok()) << port.Message();
  const QUrl start(QString::fromStdString(session.StartPage()));
  const QUrl elsewhere(QString::fromStdString(DemoStartPage(*port)));
  ASSERT_NE(OriginOf(start), OriginOf(elsewhere));
  ASSERT_TRUE(Show(session, start));
  ASSERT_TRUE(Show(session, elsewhere));

  session.Form->Login().SetLoginValues("hero", "secret");
  session.Form->Menus().LoginItem->trigger();
  EXPECT_EQ(session.Form->statusBar()->currentMessage(), LangQ("MainForm.LoginNotGamePage"));
  EXPECT_NE(LangQ("MainForm.LoginNotGamePage"), "--- Not Found ---");
  EXPECT_EQ(session.Link->Scripts, 0);

  // The tab moved on after the program looked: the page itself refuses.
  ASSERT_TRUE(EmbeddedLogin(*session.Link, start, start, "hero", "secret"));
  EXPECT_EQ(session.Link->Scripts, 1);
  RunEventsFor(500);  // what the page does with the script, if anything
  EXPECT_EQ(Fields(session), "|");
  EXPECT_EQ(session.Browser->Web()->url(), elsewhere);
  EXPECT_EQ(session.Pages, 0);

  // Back on the game's own page the login goes through.
  ASSERT_TRUE(Show(session, start));
  session.Form->statusBar()->clearMessage();
  ASSERT_TRUE(session.LogIn("hero", "secret"));
  EXPECT_TRUE(session.Form->statusBar()->currentMessage().isEmpty());
  other.Stop();
}

TEST(LogsInOnlyToTheGame, OriginsAreSchemeHostAndPort) {
  const struct {
    const char* Address;
    const char* Origin;
  } rows[] = {{"http://127.0.0.1:8123/main.php?a=1#x", "http://127.0.0.1:8123"},
              {"http://Darnea.Example:80/", "http://darnea.example"},
              {"https://darnea.example:443/login", "https://darnea.example"},
              {"https://darnea.example:8443/", "https://darnea.example:8443"},
              {"http://[::1]:8080/", "http://[::1]:8080"},
              {"http://user:pw@darnea.example/", "http://darnea.example"},
              {"file:///home/game.html", ""},
              {"about:blank", ""},
              {"", ""}};
  for (const auto& row : rows)
    EXPECT_EQ(OriginOf(QUrl(row.Address)), row.Origin) << row.Address;
}

}  // namespace
}  // namespace kronvel::test

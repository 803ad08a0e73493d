/*
 * Plays the demo game in a separate Chromium process and, on request, opens the main window in
 * external mode beside it. Start must come first, since it sets the Site and Browser that the
 * login and the window use. LogInInTheBrowser drives the page through Player, a debugging link of
 * the session's own. OpenWindow gives the form another link, External, behind the Commands link
 * that also holds the embedded browser's.
 */
#include "TExternalSession.h"

#include <QFile>
#include <QLayout>
#include <stdexcept>
#include <utility>

#include "WaitFor.h"
#include "browser/TBrowserTabs.h"
#include "browser/TGameBrowserLink.h"

namespace kronvel::test {

TExternalSession::TExternalSession(std::uint32_t seed)
    : World(demogame::TDemoWorld::Generate(seed)) {}

// Users go before what they use: Mode refers to the form, the fakes and both links, and Commands
// refers to External. The server stops last, and is null if Start was never called.
TExternalSession::~TExternalSession() {
  Mode.reset();
  Form.reset();
  Fakes.reset();
  Commands.reset();
  External.reset();
  Browser.reset();
  if (Server)
    Server->Stop();
}

testing::AssertionResult TExternalSession::Start() {
  Server = std::make_unique<demogame::TDemoServer>(*World);
  const TResult<int> port = Server->Start(0);
  if (!port)
    return testing::AssertionFailure() << port.Message();
  Site = QStringLiteral("127.0.0.1:%1/").arg(*port);
  Browser = std::make_unique<TChromium>(QUrl("http://" + Site));
  if (!Browser->Started())
    return testing::AssertionFailure() << Browser->Log().toStdString();
  return testing::AssertionSuccess();
}

testing::AssertionResult TExternalSession::LogInInTheBrowser() {
  // Empty until the callback has run, which tells a browser that never answered from one that
  // answered with an error.
  std::optional<TStatus> attached;
  Player.AttachExternalBrowser(Browser->DebugPort(), Site,
                               [&](const TStatus& status) { attached = status; });
  if (!WaitFor([&] { return attached.has_value(); }))
    return testing::AssertionFailure() << "the browser was not attached";
  if (!attached->Ok())
    return testing::AssertionFailure() << attached->Message();
  // The start page is there once its own frame has a script context.
  const auto onStartPage = [&] {
    const TProtocolFrame top = Player.Events().Frames().value(Player.TopDocument().FrameId);
    return !Player.Busy() && top.Url == "http://" + Site &&
           Player.Events().DefaultContextOf(Player.TopDocument().FrameId) != 0;
  };
  // The login script can meet a script context that the page is just
  // replacing, and is then dropped; it is sent again while the browser
  // still shows the start page.
  const auto leftStartPage = [&] {
    return Player.Events().Frames().value(Player.TopDocument().FrameId).Url != "http://" + Site;
  };
  // At most three tries. Each first waits for the start page to be ready, then gives the script
  // 15000 to leave it; the loop ends at the first success.
  bool loggedIn = false;
  for (int attempt = 0; attempt < 3 && !loggedIn; ++attempt) {
    if (!WaitFor(onStartPage))
      return testing::AssertionFailure() << "the start page did not come up";
    Player.RunScript(Player.TopDocument(),
                     QStringLiteral("document.forms[0].elements[0].value='%1';"
                                    "document.forms[0].elements[1].value='secret';Login();")
                         .arg(QLatin1String(kNick)));
    loggedIn = WaitFor(leftStartPage, 15000);
  }
  if (!loggedIn)
    return testing::AssertionFailure() << "the login did not leave the start page";
  // Leaving the start page is not enough: the game's frames load after it, and the player can act
  // only once one of them has moves.
  if (!WaitFor([&] { return !Player.Busy() && Player.FindMoveFrame().has_value(); }))
    return testing::AssertionFailure() << "no page with moves after the login";
  return testing::AssertionSuccess();
}

void TExternalSession::OpenWindow(const QString& setups) {
  const QString ini = Folder.filePath("data.ini");
  QFile file(ini);
  if (!file.open(QIODevice::WriteOnly))
    throw std::runtime_error("data.ini cannot be written");
  // setups is filled in last, so a percent sign followed by a digit in it is not taken for a place
  // marker. Its lines land in [Setups], the section still open at the end.
  file.write(QStringLiteral("[Setups]\nIsSDI=1\nURLDarnea=%1main.php\nDebugPort=%2\n%3")
                 .arg(Site)
                 .arg(Browser->DebugPort())
                 .arg(setups)
                 .toUtf8());
  // Closing writes out the buffered text before TIniFile opens the same file.
  file.close();
  Settings = std::make_unique<TIniFile>(ini.toStdString());

  Embedded = new TBrowserTabs;
  External = std::make_unique<TExternalBrowserLink>();
  Commands = std::make_unique<TModeGameLink>(*Embedded->GameLink(), *External);
  Fakes = std::make_unique<TMainFormFakes>(Settings.get());
  // Mode is still null here and is made further down, so it has to exist before FormCreate and
  // show can bring a layout change.
  Fakes->Browser.OnLayout = [this](bool isExternal) { Mode->ApplyLayout(isExternal); };
  Form = std::make_unique<TMainForm>(Fakes->Parts(nullptr, Commands.get()));
  Form->BrowserPanel()->layout()->addWidget(Embedded);
  TExternalMode::TParts parts;
  parts.Embedded = Embedded->GameLink();
  Mode = std::make_unique<TExternalMode>(*Form, *Settings, *Commands, *External, Fakes->Dialogs,
                                         Fakes->Sounds, std::move(parts));
  Form->FormCreate();
  Form->show();
}

// Asks for kNick, the same name that the login script types into the page.
std::optional<demogame::TCellPlace> TExternalSession::PlayerInTheGame() const {
  return Server->Game().PlaceOf(kNick);
}

}  // namespace kronvel::test

/*
 * Builds the whole program around a demo server in one process and plays it by login and arrow
 * keys. The constructor goes in order of need: data.ini, world and server, browser and link, then
 * the form and the page events that join them. The Pages counter goes up with each PageApplied
 * signal. The walking methods note it before a key and wait for it to pass that mark, so an old
 * position is not taken for the answer.
 */
#include "TDemoSession.h"
#include "PlayerActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QUrl>
#include <fstream>
#include <stdexcept>

#include "app/GameLogin.h"
#include "browser/TBrowserTabs.h"
#include "browser/TBrowserView.h"
#include "browser/TGameBrowserLink.h"
#include "settings/SettingsLocation.h"
#include "settings/StartPageChoice.h"
#include "view/TMapGrid.h"

namespace kronvel::test {

TDemoSession::TDemoSession(const std::string& iniText, std::uint32_t seed) {
  const std::string path = Folder.filePath(QStringLiteral("data.ini")).toStdString();
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the settings are opened.
  std::ofstream(path, std::ios::binary) << iniText;
  // Two checks in one: the parse can fail, or succeed without having found a --settings option.
  const auto option = SettingsOptionOf({"--demo", "--settings", path});
  if (!option || !*option)
    throw std::runtime_error("--settings was not taken");
  const TDataLocations locations = ResolveDataLocations(LocationInputsOfProcess(
      QApplication::applicationDirPath().toStdString(), KRONVEL_DATA_DIR, *option));
  Settings = std::make_unique<TIniFile>(locations.SettingsFile);

  World = demogame::TDemoWorld::Generate(seed);
  Server = std::make_unique<demogame::TDemoServer>(*World);
  const TResult<int> port = Server->Start(0);
  if (!port)
    throw std::runtime_error(port.Message());
  Start = DemoStartPage(*port);

  Browser = new TBrowserTabs;
  Link = std::make_unique<TRecordingLink>(*Browser->GameLink());
  Fakes = std::make_unique<TMainFormFakes>(Settings.get(), locations.LangFolder);
  Fakes->MobFile = locations.MobFile;
  TRecordedBrowser& browser = Fakes->Browser;
  browser.OnLayout = [this](bool) { Browser->Web()->load(QUrl(QString::fromStdString(Start))); };
  // The callbacks look up Form and Browser when they are called, not now. Form is still null here,
  // so a login may only come after it is made below.
  browser.OnLogin = [this] {
    return EmbeddedLogin(*Link, Browser->Web()->url(), QUrl(QString::fromStdString(Start)),
                         Form->Login().LoginNick(), Form->Login().LoginPassword());
  };
  Form = std::make_unique<TMainForm>(Fakes->Parts(nullptr, Link.get()));
  Form->BrowserPanel()->layout()->addWidget(Browser);
  Events = std::make_unique<TPageEvents>(*Link, *Form, Fakes->Dialogs);
  // Connected before FormCreate and show, so that no page applied from then on is missed.
  QObject::connect(Events.get(), &TPageEvents::PageApplied, [this] { ++Pages; });
  Form->FormCreate();
  Form->show();
}

// Events holds references to the form and goes first; the server is stopped only when no window is
// left to ask it for pages.
TDemoSession::~TDemoSession() {
  Events.reset();
  Form.reset();
  Server->Stop();
}

std::string TDemoSession::SettingsFile() const {
  return Settings->Path();
}

bool TDemoSession::LogIn(const std::string& nick, const std::string& password) {
  const QUrl start(QString::fromStdString(Start));
  if (!WaitFor([&] { return !Link->Busy() && Browser->Web()->url() == start; }))
    return false;
  // Kept for PlayerInTheGame, which asks the server for the place of this nick.
  Nick = nick;
  // The values must be in the form before the command is triggered, as the OnLogin callback reads
  // them from there.
  Form->Login().SetLoginValues(nick, password);
  Form->Menus().LoginItem->trigger();
  TMapStore& store = Form->Store();
  return WaitFor([&] { return Pages > 0 && store.InMaze == 1 && store.PlayerX > 0; });
}

std::optional<demogame::TCellPlace> TDemoSession::PlayerInTheGame() const {
  return Server->Game().PlaceOf(Nick);
}

void TDemoSession::KeyUp(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  test::Grid(*Form).setFocus();
  QWidget* target = Form->focusWidget() != nullptr ? Form->focusWidget() : Form.get();
  // The window acts on the release of a key whose press it received.
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(target, &release);
}

void TDemoSession::Arrow(TFollowDirect direction) {
  constexpr Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
  // The direction is used as an index into kKeys, so the enum's order must match: fdLeft is 2 and
  // picks Key_Left.
  static_assert(fdUp == 0 && fdDown == 1 && fdLeft == 2 && fdRight == 3);
  KeyUp(kKeys[direction]);
}

// With pagesBefore at 4, the fifth page is the first that can satisfy this, even if the store
// already shows the place.
bool TDemoSession::WaitForPosition(int pagesBefore, const demogame::TCellPlace& at) {
  const TMapStore& store = Form->Store();
  return WaitFor([&] {
    return Pages > pagesBefore && store.PositionKnown == 1 && store.PlayerLevel == at.Level &&
           store.PlayerX == at.X && store.PlayerY == at.Y;
  });
}

bool TDemoSession::WalkArrows(const std::vector<TWalkStep>& steps) {
  for (const TWalkStep& step : steps) {
    // Read before the key is sent; a count taken afterwards could already include the answer, and
    // the wait would then run out.
    const int pages = Pages;
    Arrow(step.Direction);
    if (!WaitForPosition(pages, step.After))
      return false;
  }
  return true;
}

}  // namespace kronvel::test

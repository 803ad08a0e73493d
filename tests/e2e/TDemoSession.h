#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <Qt>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoWalk.h"
#include "TMainFormFakes.h"
#include "TRecordingLink.h"
#include "WaitFor.h"
#include "app/TMainForm.h"
#include "app/TPageEvents.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "settings/TIniFile.h"

namespace kronvel {
class TBrowserTabs;
}

namespace kronvel::test {

// The program's main window as the program puts it together, on the demo
// game of a seed (1 unless given) served on a loopback port, with its own data.ini in a
// temporary folder (given as --settings). The scripts to the page are counted,
// the pages read are counted.
class TDemoSession {
 public:
  // data.ini's text before the start.
  explicit TDemoSession(const std::string& iniText = {}, std::uint32_t seed = 1);
  ~TDemoSession();

  // Opens the start page and runs the login command; true once the first
  // labyrinth page was read.
  bool LogIn(const std::string& nick, const std::string& password);

  // A key pressed and released at the control that has the focus (the map
  // grid).
  void KeyUp(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The arrow key of the direction.
  void Arrow(TFollowDirect direction);

  // Waits, generously, for a page read after `pagesBefore` pages that has
  // the player on the place, the position known.
  bool WaitForPosition(int pagesBefore, const demogame::TCellPlace& at);
  // Makes the arrow steps of a planned walk, each after the page of the one
  // before put the player where it should; false at the first that did not.
  bool WalkArrows(const std::vector<TWalkStep>& steps);

  // Where the game has the player who logged in last.
  std::optional<demogame::TCellPlace> PlayerInTheGame() const;

  std::string SettingsFile() const;
  std::string StartPage() const { return Start; }

  std::unique_ptr<demogame::TDemoWorld> World;
  std::unique_ptr<demogame::TDemoServer> Server;
  TBrowserTabs* Browser = nullptr;
  std::unique_ptr<TRecordingLink> Link;
  std::unique_ptr<TIniFile> Settings;
  std::unique_ptr<TMainFormFakes> Fakes;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TPageEvents> Events;
  int Pages = 0;

 private:
  QTemporaryDir Folder;
  std::string Start;
  std::string Nick;
};

}  // namespace kronvel::test

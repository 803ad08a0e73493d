#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>

#include "TChromium.h"
#include "TMainFormFakes.h"
#include "app/TExternalMode.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "browser/TExternalBrowserLink.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "settings/TIniFile.h"

namespace kronvel {
class TBrowserTabs;
}

namespace kronvel::test {

// The demo game of a seed served on a loopback port and shown in Debian's
// Chromium, started headless; the player reaches that browser through its
// debugging port. On asking, the program's main window in the external mode
// beside it, put together as the program does, with a data.ini of its own.
class TExternalSession {
 public:
  static constexpr const char* kNick = "walker";

  explicit TExternalSession(std::uint32_t seed = 1);
  ~TExternalSession();

  // Starts the server and the browser on its start page.
  testing::AssertionResult Start();

  // The player logs in on the start page in the browser, through the
  // browser's own debugging connection, and the game's frames come up.
  testing::AssertionResult LogInInTheBrowser();

  // The main window in the external mode; setups are more lines of
  // data.ini's [Setups].
  void OpenWindow(const QString& setups = {});

  // Where the game has the player.
  std::optional<demogame::TCellPlace> PlayerInTheGame() const;

  std::unique_ptr<demogame::TDemoWorld> World;
  std::unique_ptr<demogame::TDemoServer> Server;
  std::unique_ptr<TChromium> Browser;
  QString Site;
  TExternalBrowserLink Player;

  // The window's parts, once opened.
  std::unique_ptr<TIniFile> Settings;
  TBrowserTabs* Embedded = nullptr;
  std::unique_ptr<TExternalBrowserLink> External;
  std::unique_ptr<TModeGameLink> Commands;
  std::unique_ptr<TMainFormFakes> Fakes;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TExternalMode> Mode;

 private:
  QTemporaryDir Folder;
};

}  // namespace kronvel::test

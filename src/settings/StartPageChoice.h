#pragma once

#include <string>

#include "settings/TIniFile.h"

namespace kronvel {

// Where the embedded browser starts: the game site of Setups/StartPage, or
// the built-in demo game when the command line asks for it (the saved start
// page stays as it is) or when no start page is set.
struct TStartPageChoice {
  bool DemoGame = false;
  // No start page is set: the status bar says where to set the game's address.
  bool TellWhereToSet = false;
  std::string Page;  // the start page when it is not the demo game
};

TStartPageChoice ChooseStartPage(const TIniFile& settings, bool demoOption);

// The demo game's start page on a loopback port.
std::string DemoStartPage(int port);

}  // namespace kronvel

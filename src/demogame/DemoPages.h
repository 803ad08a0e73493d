#pragma once

#include <string>
#include <string_view>

#include "demogame/TDemoGame.h"
#include "demogame/TDemoWorld.h"

namespace kronvel::demogame {

// The addresses of the demo game's pages.
namespace Address {
constexpr const char* kStart = "/";
constexpr const char* kLogin = "/login.php";
constexpr const char* kMain = "/main.php";
constexpr const char* kChat = "/chmain.php";
constexpr const char* kLoc = "/loc.php";
constexpr const char* kMazeRef = "/maze_ref.php";
constexpr const char* kTownRef = "/town_ref.php";
constexpr const char* kNoCombat = "/no_combat.php";
constexpr const char* kCombat = "/combat_ref.php";
constexpr const char* kAction = "/act.php";
constexpr const char* kPictures = "/img/";
}  // namespace Address

// Text made safe to stand in markup.
std::string HtmlEscape(std::string_view text);

// "Ур3 (12, 7)": the level, then the column and the row.
std::string PositionText(const TCellPlace& place);

// The start page: its first form holds the nick and the password, and the
// page function Login() sends it. `notice` is shown above the form.
std::string StartPage(std::string_view notice);

// The frameset: the chat frame first, then the frame "loc" with the game.
std::string MainFrameset();

// The game frames: "game_ref" first, "no_combat" second, "combat_ref" last.
// The frame "game_ref" is (re)loaded after "no_combat" has loaded, so its
// completion means the surroundings are up to date. Inside a map its address
// holds "maze_ref", in the town it does not.
std::string LocFrameset(const TPlayerView& view);
std::string GameRefPage();

// The player's surroundings; in the town, the list of maps to enter.
std::string NoCombatPage(const TDemoWorld& world, const TPlayerView& view);

// The fight report. After a fight (`afterFight`) the page reloads
// "no_combat", which in turn reloads "game_ref".
std::string CombatPage(const TPlayerView& view, bool afterFight);

std::string ChatPage(const TPlayerView& view);

// A page for a frame asked for without a session: it leads back to the start.
std::string NoSessionPage();

}  // namespace kronvel::demogame

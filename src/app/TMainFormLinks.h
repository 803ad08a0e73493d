#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "map/CellHint.h"
#include "map/MapEditing.h"
#include "settings/TColorProfile.h"
#include "view/TMapPainter.h"

namespace kronvel {

class TEventSounds;
class TGameLink;
class TIniFile;
class TKeyChain;
class TLanguageWindows;
class TSetupsAccess;
class TUserPrompts;

// The parts other subsystems bring to the main window. Each is a narrow
// call; a part that is not there leaves its commands without effect.
struct TMainFormLinks {
  // data.ini as the start-up sequence and the dialogs read it; null: every
  // setting reads as its default. Settings null: the window's handlers
  // write through this file too.
  TIniFile* SettingsFile = nullptr;
  // data.ini for the handlers; null (and no file): nothing is written.
  TSetupsAccess* Settings = nullptr;
  // The password key places; null: none (no stored password is readable).
  TKeyChain* Keys = nullptr;
  // The windows a language is applied to; null: the window keeps its own,
  // over LangFolder.
  TLanguageWindows* Languages = nullptr;
  // The start-up messages; null: message boxes on the window.
  TUserPrompts* Prompts = nullptr;
  // The event sounds; null: the window plays the desktop sound theme's.
  TEventSounds* Sounds = nullptr;
  // The mob name file and the language folder; empty: not read.
  std::string MobFile;
  std::string LangFolder;
  // Where map files and auto-saves go first (created when needed) and the
  // auto-saves' backups always; empty: the current folder.
  std::string MapsFolder;
  // The browser that shows the game: the frame the movement scripts go to.
  TGameLink* Game = nullptr;
  // The map server: the own player's position after a key command.
  std::function<void(std::uint8_t x, std::uint8_t y)> OwnPlayerMoved;
  // The map server: whole-map request, a map box's new selection, the other
  // players, disconnection, the own record's nick and address.
  std::function<void(TMapKind kind, int map)> RequestMap;
  std::function<void(TMapKind kind, int map)> SelectMap;
  std::function<std::vector<TPlayerSpot>()> NetPlayers;
  std::function<void()> DisconnectServer;
  std::function<void(const std::string& netNick, const std::string& address)> SetOwnPlayer;
  // The map server: the player's labyrinth cell a page update wrote.
  std::function<void(int level, int x, int y)> ShareCell;
  // The collected loot: the tally in order of first appearance, and "Очистить".
  std::function<std::vector<std::pair<std::string, int>>()> CollectedLoot;
  std::function<void()> ClearCollectedLoot;
  // Start-up steps of other parts, in the order the window runs them.
  std::function<void()> ShowNickDialog;                           // unless switched off
  std::function<void(TColorProfile& profile)> ApplyColorProfile;  // Setups/CurProfile
  // The layout for the browser mode (true: the external browser); the one
  // entry point of the start-up and of the settings dialog.
  std::function<void(bool external)> ApplyLayout;
  std::function<void()> BuildFavourites;
  // The browsers follow the image option (and write it back).
  std::function<void(bool loadImages)> LoadImagesCheckBoxClick;
  // Shell commands of other windows.
  // The embedded login; false: the first tab shows another site than the
  // start page's, and nothing was sent.
  std::function<bool()> Login;
  // In the external browser mode the login command attaches to that browser
  // instead; true when it did (Login is then not run).
  std::function<bool()> ExternalLogin;
  std::function<void()> NickAndPassword;
  std::function<void()> Parameters;
  std::function<void()> ReleaseNickDialog;
};

}  // namespace kronvel

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/CellHint.h"

class QMenu;

namespace kronvel {

class TEventSounds;
class TGameLink;
class TSettings;
class TKeyChain;
class TLanguageWindows;
class TUserDialogs;
class TUserDialogs;

// The map server as the main window uses it.
class TMapServerPort {
 public:
  virtual ~TMapServerPort() = default;
  // A whole map of the server, and a map box's new selection.
  virtual void RequestMap(TMapKind kind, int map) = 0;
  virtual void SelectMap(TMapKind kind, int map) = 0;
  // The other players the map shows.
  virtual std::vector<TPlayerSpot> NetPlayers() const = 0;
  // What runs each time the other players changed (one listener: the one
  // set last).
  virtual void FollowPlayers(std::function<void()> changed) = 0;
  virtual void DisconnectServer() = 0;
  // A connection to the server stands.
  virtual bool Connected() const = 0;
  // The own record's nick and address, once start-up restored the maps.
  virtual void SetOwnPlayer(const std::string& netNick, const std::string& address) = 0;
  // The own player's position after a key command.
  virtual void OwnPlayerMoved(std::uint8_t x, std::uint8_t y) = 0;
  // The player's labyrinth cell a page update wrote.
  virtual void ShareCell(int level, int x, int y) = 0;
};

// What the browsers do for the windows' commands.
class TBrowserCommands {
 public:
  virtual ~TBrowserCommands() = default;
  // The embedded login with the nick and password of the main window (in
  // the external browser mode: attaching to that browser); false: nothing
  // was sent.
  virtual bool Login(const std::string& nick, const std::string& password) = 0;
  // The browser mode: false embedded, true the external browser.
  virtual bool IsSDI() const = 0;
  virtual void SetIsSDI(bool isSDI) = 0;
  // The layout for the browser mode (true: the external browser).
  virtual void ApplyLayout(bool external) = 0;
  // Fills the favourites menu.
  virtual void BuildFavourites(QMenu& favourites) = 0;
  // The folder the favourites menu is built from; empty: the program's own.
  virtual std::string FavoritesFolder() const = 0;
  virtual void SetFavoritesFolder(const std::string& folder) = 0;
  // The browsers follow the image option.
  virtual void LoadImages(bool load) = 0;
  // The browsers' own texts (the game's tab) in the language just loaded.
  virtual void ShowLanguageTexts() = 0;
};

// The other windows the main window's commands open: the nick and password
// dialog (modally at start-up unless switched off, its menu command, and
// its end when the main window closes), the settings dialog and the about
// box.
class TOtherWindows {
 public:
  virtual ~TOtherWindows() = default;
  virtual void ShowNickDialog() = 0;
  virtual void NickAndPassword() = 0;
  virtual void ReleaseNickDialog() = 0;
  virtual void Parameters() = 0;
  // The about box.
  virtual void AboutBox() = 0;
};

// Everything the main window works with and does not own.
struct TMainFormParts {
  // data.ini.
  TSettings& Settings;
  // The password key places.
  TKeyChain& Keys;
  // The questions, messages, prompts and file dialogs.
  TUserDialogs& Dialogs;
  // The windows a language is applied to.
  TLanguageWindows& Languages;
  TEventSounds& Sounds;
  // The browser that shows the game: the frame the movement scripts go to.
  TGameLink& Game;
  TMapServerPort& MapServer;
  TBrowserCommands& Browser;
  TOtherWindows& Windows;
  // The mob name file; empty: not read.
  std::string MobFile;
  // Where map files and auto-saves go first (created when needed) and the
  // auto-saves' backups always; empty: the current folder.
  std::string MapsFolder;
};

}  // namespace kronvel

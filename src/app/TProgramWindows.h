#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TMainFormParts.h"
#include "app/TMainWindowHosts.h"
#include "app/TSettings.h"
#include "net/NetUtils.h"

class QMenu;

namespace kronvel {

class TAboutForm;
class TEventSounds;
class TGameLink;
class TIniFile;
class TKeyChain;
class TLanguageWindows;
class TLogPassForm;
class TMainForm;
class TMainLoginHost;
class TMainNetWindow;
class TMainParamsHost;
class TNetObj;
class TParamsForm;
class TUserDialogs;
class TUserDialogs;

// The program's windows and what runs between them: the main window with
// its start-up, the nick and password dialog, the settings dialog, the about
// box and the map server client, linked to one another.
class TProgramWindows : private TMapServerPort, private TOtherWindows, private TFolderPlaces {
 public:
  // The files the windows read: the language folder, the mob names and the
  // map files' folder (which data.ini may name another).
  struct TFiles {
    std::string LangFolder;
    std::string MobFile;
    std::string MapsFolder;
  };

  // sounds null: the desktop sound theme's.
  TProgramWindows(TIniFile& settings, TKeyChain& keys, TUserDialogs& dialogs,
                  TBrowserCommands& browser, TGameLink& game, TFiles files,
                  std::unique_ptr<TEventSounds> sounds = nullptr);
  ~TProgramWindows() override;

  // The main window's start-up (with the nick dialog unless switched off),
  // then the settings dialog and the about box, hidden.
  void Start();
  void ShowDialogTitles();

  TMainForm& MainForm() { return *Form; }
  // The sounds of the program's events.
  TEventSounds& EventSounds() { return *Sounds; }
  TNetObj& NetObj() { return *Net; }
  // Null before Start.
  TParamsForm* ParamsForm() { return Params.get(); }
  TAboutForm* AboutForm() { return About.get(); }
  // Null once the main window closed.
  TLogPassForm* LogPassForm() { return LogPass.get(); }

 private:
  void RequestMap(TMapKind kind, int map) override;
  void SelectMap(TMapKind kind, int map) override;
  std::vector<TPlayerSpot> NetPlayers() const override;
  void FollowPlayers(std::function<void()> changed) override {
    PlayersChanged = std::move(changed);
  }
  // Keeps when each listed player's record last changed.
  void NotePlayersSeen();
  void DisconnectServer() override;
  bool Connected() const override;
  void SetOwnPlayer(const std::string& netNick, const std::string& address) override;
  void OwnPlayerMoved(std::uint8_t x, std::uint8_t y) override;
  void ShareCell(int level, int x, int y) override;

  void ShowNickDialog() override;
  void NickAndPassword() override;
  void ReleaseNickDialog() override;
  void Parameters() override;
  void AboutBox() override;
  // The favourites menu of the main window, from the browsers' folder.
  void BuildFavourites();

  std::string MapsFolder() const override;
  std::string FavoritesFolder() const override;
  void ApplyFolders() override;

  struct TSeenPlayer {
    TNetPlayer Record;
    std::string At;  // "hh:mm:ss"
  };
  std::map<std::string, TSeenPlayer> SeenPlayers;
  TSettings Settings;
  // The maps folder of the program's own, where data.ini names none.
  std::string DefaultMapsFolder;
  TKeyChain& Keys;
  TUserDialogs& Dialogs;
  TBrowserCommands& Browser;
  std::unique_ptr<TEventSounds> Sounds;
  std::function<void()> PlayersChanged;
  std::unique_ptr<TLanguageWindows> LanguageWindows;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TMainNetWindow> NetWindow;
  std::unique_ptr<TNetObj> Net;
  std::unique_ptr<TMainParamsHost> ParamsHost;
  std::unique_ptr<TMainLoginHost> LoginHost;
  std::unique_ptr<TLogPassForm> LogPass;
  std::unique_ptr<TParamsForm> Params;
  std::unique_ptr<TAboutForm> About;
};

}  // namespace kronvel

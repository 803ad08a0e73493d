#pragma once

#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DialogFakes.h"
#include "TRecordedSounds.h"
#include "app/TLanguageWindows.h"
#include "app/TMainForm.h"
#include "app/TMainFormParts.h"
#include "app/TProgramWindows.h"
#include "app/TSettings.h"
#include "browser/TGameLink.h"
#include "settings/TIniFile.h"
#include "settings/TSecretKey.h"

namespace kronvel::test {

// A game link with no game: no frame to move in, no page to read.
class TNoGameLink : public TGameLink {
 public:
  bool Busy() const override { return false; }
  void TakeSnapshot(TSnapshotDone done) override { done(QString()); }
  std::optional<TFrameRef> FindMoveFrame() const override { return std::nullopt; }
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef&, const QString&) override {}
};

// The map server as a list of what the window asked of it.
class TRecordedMapServer : public TMapServerPort {
 public:
  void RequestMap(TMapKind kind, int map) override { Requests.push_back({kind, map}); }
  void SelectMap(TMapKind kind, int map) override { Selections.push_back({kind, map}); }
  std::vector<TPlayerSpot> NetPlayers() const override { return Players; }
  void FollowPlayers(std::function<void()> changed) override {
    PlayersChanged = std::move(changed);
  }
  void DisconnectServer() override { ++Disconnections; }
  bool Connected() const override { return IsConnected; }
  void SetOwnPlayer(const std::string& netNick, const std::string&) override { OwnNick = netNick; }
  void OwnPlayerMoved(std::uint8_t x, std::uint8_t y) override { OwnPlayer = {x, y}; }
  void ShareCell(int level, int x, int y) override { Shared.push_back({level, x, y}); }

  bool IsConnected = true;
  std::vector<std::pair<TMapKind, int>> Requests;
  std::vector<std::pair<TMapKind, int>> Selections;
  std::vector<TPlayerSpot> Players;
  std::function<void()> PlayersChanged;
  int Disconnections = 0;
  std::string OwnNick;
  std::pair<int, int> OwnPlayer{0, 0};
  std::vector<std::tuple<int, int, int>> Shared;
};

// The browsers as the windows' commands reach them: the login and the
// layout do what the test gives them; what was asked is counted.
class TRecordedBrowser : public TBrowserCommands {
 public:
  bool Login(const std::string& nick, const std::string& password) override {
    Logins.push_back(nick + "/" + password);
    return OnLogin ? OnLogin() : true;
  }
  void ApplyLayout(bool external) override {
    Layouts.push_back(external);
    if (OnLayout)
      OnLayout(external);
  }
  bool IsSDI() const override { return External; }
  void SetIsSDI(bool isSDI) override { External = isSDI; }
  void BuildFavourites(QMenu&) override { ++FavouriteBuilds; }
  std::string FavoritesFolder() const override { return Favorites; }
  void SetFavoritesFolder(const std::string& folder) override { Favorites = folder; }
  void LoadImages(bool load) override { Images.push_back(load); }
  void ShowLanguageTexts() override { ++LanguageTextShows; }

  bool External = false;
  std::function<bool()> OnLogin;
  std::function<void(bool external)> OnLayout;
  std::vector<std::string> Logins;
  std::vector<bool> Layouts;
  std::vector<bool> Images;
  int FavouriteBuilds = 0;
  int LanguageTextShows = 0;
  std::string Favorites;
};

// The other windows as the main window's commands reach them.
class TRecordedWindows : public TOtherWindows {
 public:
  void ShowNickDialog() override { ++NickDialogs; }
  void NickAndPassword() override { ++NickDialogs; }
  void ReleaseNickDialog() override {}
  void Parameters() override { ++ParameterDialogs; }
  void AboutBox() override { ++AboutBoxes; }

  int NickDialogs = 0;
  int ParameterDialogs = 0;
  int AboutBoxes = 0;
};

// The main window's status bar as a test reads it: panel 0 (the explored
// share and the position), panel 1 (the stamina), and the note of a failing
// auto-save.
inline QLabel& StatusPanel(const QWidget& form, int index) {
  return *form.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index));
}
inline QLabel& AutoSaveNote(const QWidget& form) {
  return *form.findChild<QLabel*>(QStringLiteral("AutoSaveNote"));
}

// Everything a main window is built with, as fakes: data.ini where the test
// says (none: in memory), an empty maps folder of its own, no key places,
// the dialogs and sounds recorded,
// the languages of a folder (none: the built-in texts), no game unless the
// test gives one.
class TMainFormFakes {
 public:
  explicit TMainFormFakes(TIniFile* settings = nullptr, std::string langFolder = {})
      : File(settings != nullptr ? *settings : OwnSettings),
        Languages(std::move(langFolder), Dialogs) {}

  TMainFormParts Parts(TUserDialogs* dialogs = nullptr, TGameLink* game = nullptr) {
    return TMainFormParts{Settings,  Keys,      dialogs != nullptr ? *dialogs : Dialogs,
                          Languages, Sounds,    game != nullptr ? *game : NoGame,
                          MapServer, Browser,   Windows,
                          MobFile,   MapsFolder};
  }

  TIniFile OwnSettings{std::string()};
  TIniFile& File;
  TKeyChain Keys{std::vector<TSecretKeySource*>{}};
  TScriptedDialogs Dialogs;
  TSettings Settings{File, Dialogs};
  TLanguageWindows Languages;
  TRecordedSounds Sounds;
  TNoGameLink NoGame;
  TRecordedMapServer MapServer;
  TRecordedBrowser Browser;
  TRecordedWindows Windows;
  std::string MobFile;
  // A folder of the test's own: auto-saves neither land in nor come back
  // from the folder the tests run in.
  QTemporaryDir OwnMapsFolder;
  std::string MapsFolder = OwnMapsFolder.path().toStdString();
};

}  // namespace kronvel::test

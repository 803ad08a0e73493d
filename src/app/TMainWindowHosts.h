#pragma once

#include <functional>

#include "app/TLogPassForm.h"
#include "app/TParamsForm.h"
#include "net/client/TNetObjWindow.h"

namespace kronvel {

class TKeyChain;

class TIniFile;
class TMainForm;
class TNetObj;
class TBrowserCommands;
class TUserDialogs;

// The main window as the map server client sees it: the messages and the
// reconnect question are boxes on the main window — but while a route is
// walked nothing stops it: the message goes to the status bar and the
// client reconnects by itself.
class TMainNetWindow : public TNetObjWindow {
 public:
  TMainNetWindow(TUserDialogs& prompts, TMainForm& form) : Prompts(prompts), Form(form) {}
  void ShowNetError(const QString& caption, const QString& text) override;
  bool AskNetQuestion(const QString& caption, const QString& text) override;
  // Asked even while a route is walked: only the player may trust.
  bool AskCertificateTrust(const QString& caption, const QString& text) override;

 private:
  bool Walking() const;

  TUserDialogs& Prompts;
  TMainForm& Form;
};

// The folders of the program's files as the settings dialog shows and
// changes them.
class TFolderPlaces {
 public:
  virtual ~TFolderPlaces() = default;
  virtual std::string MapsFolder() const = 0;
  virtual std::string FavoritesFolder() const = 0;
  virtual void ApplyFolders() = 0;
};

// The main window as the settings dialog changes it: the browser mode and
// its layout, the proxy, the map server connection and the colours.
class TMainParamsHost : public TParamsHost {
 public:
  TMainParamsHost(TMainForm& form, TNetObj& net, TIniFile& settings, TKeyChain& keys,
                  TUserDialogs& prompts, TBrowserCommands& browser, TFolderPlaces& folders)
      : Form(form),
        Net(net),
        Settings(settings),
        Keys(keys),
        Prompts(prompts),
        Browser(browser),
        Folders(folders) {}
  bool IsSDI() const override;
  void SetIsSDI(bool isSDI) override;
  void ApplyLayout(bool isSDI) override;
  void SetProxy(const std::string& proxy) override;
  void DisconnectServer() override;
  void ConnectServer(const std::string& address, int port) override;
  void ApplyColorProfile() override;
  void SetShareCells(bool share) override;
  void SetUseTls(bool useTls) override;
  bool HasMemberKey() const override;
  TStatus SetMemberKey(const TMemberKey& key) override;
  std::string MapsFolder() const override { return Folders.MapsFolder(); }
  std::string FavoritesFolder() const override { return Folders.FavoritesFolder(); }
  void ApplyFolders() override { Folders.ApplyFolders(); }

 private:
  TMainForm& Form;
  TNetObj& Net;
  TIniFile& Settings;
  TKeyChain& Keys;
  TUserDialogs& Prompts;
  TBrowserCommands& Browser;
  TFolderPlaces& Folders;
};

// The main window after the nick and password dialog.
class TMainLoginHost : public TLoginHost {
 public:
  TMainLoginHost(TMainForm& form, const TBrowserCommands& browser) : Form(form), Browser(browser) {}
  bool IsSDI() const override;
  void SetLoginValues(const std::string& nick, const std::string& password) override;
  void SetLoginControlsEnabled(bool enabled) override;

 private:
  TMainForm& Form;
  const TBrowserCommands& Browser;
};

}  // namespace kronvel

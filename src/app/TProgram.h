#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/TProgramWindows.h"

namespace kronvel {

class TBrowserTabs;
class TExternalBrowserLink;
class TExternalMode;
class TInstanceDoor;
class TIniFile;
class TKeyChain;
class TKeyFile;
class TKeyringKeySource;
class TMainForm;
class TQuitSignals;
class TScreenDialogs;
class TModeGameLink;
class TPageEvents;

namespace demogame {
class TDemoServer;
class TDemoWorld;
}  // namespace demogame

// The program: the one place that builds its parts and links them. The
// settings file, the demo game when it is the start page, the browsers, the
// password key places, the windows, the external browser mode and the page
// events.
class TProgram : private TBrowserCommands {
 public:
  // The command line's arguments, without the program's name.
  explicit TProgram(std::vector<std::string> arguments);
  ~TProgram() override;

  // Builds the parts, shows the main window and runs until it closes; the
  // exit code (2: the --settings option is wrong, 1: the demo game did not
  // start). With a program already running on the same settings file it
  // hands that one the files of the command line and ends at once (0), or
  // ends with 3 when that one does not answer.
  int Run();

 private:
  bool Login(const std::string& nick, const std::string& password) override;
  bool IsSDI() const override;
  void SetIsSDI(bool isSDI) override;
  void ApplyLayout(bool external) override;
  void BuildFavourites(QMenu& favourites) override;
  std::string FavoritesFolder() const override;
  void SetFavoritesFolder(const std::string& folder) override;
  void LoadImages(bool load) override;
  void ShowLanguageTexts() override;
  bool StartDemoGame();
  // Auto-saves the changed maps when the program ends without its close
  // question: at a quit signal (then it ends) and at the desktop's logout.
  void KeepMapsAtTheEnd(TMainForm& mainForm);

  std::vector<std::string> Arguments;
  std::unique_ptr<TQuitSignals> QuitSignals;
  std::unique_ptr<TIniFile> Settings;
  std::unique_ptr<demogame::TDemoWorld> DemoWorld;
  std::unique_ptr<demogame::TDemoServer> DemoServer;
  std::string StartPage;
  TBrowserTabs* Browser = nullptr;  // the main window's child
  std::unique_ptr<TExternalBrowserLink> ExternalLink;
  std::unique_ptr<TModeGameLink> GameLink;
  std::unique_ptr<TKeyringKeySource> Keyring;
  std::unique_ptr<TKeyFile> KeyFile;
  std::unique_ptr<TKeyChain> Keys;
  std::unique_ptr<TScreenDialogs> Dialogs;
  std::unique_ptr<TProgramWindows> Windows;
  std::unique_ptr<TExternalMode> ExternalMode;
  std::unique_ptr<TPageEvents> PageEvents;
  std::unique_ptr<TInstanceDoor> Door;
};

}  // namespace kronvel

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/GameLogin.h"
#include "app/QtLangText.h"
#include "app/TExternalMode.h"
#include "app/TIniSetupsAccess.h"
#include "app/TLibraryFolders.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "app/TPageEvents.h"
#include "app/TProgramWindows.h"
#include "app/TUserPrompts.h"
#include "app/keyring/TKeyringKeySource.h"
#include "browser/TBrowserTabs.h"
#include "browser/TBrowserView.h"
#include "browser/TExternalBrowserLink.h"
#include "browser/TGameBrowserLink.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "settings/CommandLineHelp.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"
#include "settings/StartPageChoice.h"
#include "settings/TKeyFile.h"
#include "settings/TSecretKey.h"

namespace {

// Read-only data of the program: the source tree's in a build, else the
// installed one.
std::string InstalledDataFolder() {
  if (QDir(QStringLiteral(KRONVEL_DATA_DIR)).exists())
    return KRONVEL_DATA_DIR;
  return KRONVEL_SHARE_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before any window or display is opened.
  if (const auto answer =
          kronvel::HelpOrVersionAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(answer->Text.c_str(), stdout);
    return answer->ExitCode;
  }
  // Before anything of the toolkit runs: --settings keeps its files too.
  kronvel::KeepLibraryFilesBesideSettings(argc, argv);
  // The browser engine shares the graphics contexts of the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kronvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Кронвел Лабиринта"));

  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto settingsOption = kronvel::SettingsOptionOf(arguments);
  if (!settingsOption) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          QString::fromStdString(settingsOption.Message()));
    return 2;
  }
  const kronvel::TDataLocations locations = kronvel::ResolveDataLocations(
      kronvel::LocationInputsOfProcess(QApplication::applicationDirPath().toStdString(),
                                       InstalledDataFolder(), *settingsOption));
  kronvel::TIniFile settings(locations.SettingsFile);

  // The built-in demo game on a loopback port is the start page with --demo
  // (the saved start page stays) and while no start page is set.
  std::unique_ptr<kronvel::demogame::TDemoWorld> demoWorld;
  std::unique_ptr<kronvel::demogame::TDemoServer> demoServer;
  const kronvel::TStartPageChoice start = kronvel::ChooseStartPage(
      settings, std::find(arguments.begin(), arguments.end(), "--demo") != arguments.end());
  std::string startPage = start.Page;
  if (start.DemoGame) {
    demoWorld = kronvel::demogame::TDemoWorld::Generate(1);
    demoServer = std::make_unique<kronvel::demogame::TDemoServer>(*demoWorld);
    const kronvel::TResult<int> port = demoServer->Start(0);
    if (!port) {
      QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                            QString::fromStdString(port.Message()));
      return 1;
    }
    startPage = kronvel::DemoStartPage(*port);
  }
  kronvel::TIniSetupsAccess setups(settings);

  // The browser panel with the game browser; its game link reads the pages
  // and takes the movement scripts.
  auto* browser = new kronvel::TBrowserTabs;
  browser->setObjectName(QStringLiteral("BrowserTabs"));

  // The external browser mode follows a browser with a debugging port; the
  // commands go to whichever browser the mode names.
  kronvel::TExternalBrowserLink externalLink;
  kronvel::TModeGameLink gameLink(*browser->GameLink(), externalLink);
  std::unique_ptr<kronvel::TExternalMode> externalMode;

  kronvel::TMainFormLinks links;
  links.Game = &gameLink;
  links.LoadImagesCheckBoxClick = [browser, &setups](bool load) {
    browser->SetLoadImages(load);
    setups.WriteBool("Setups", "LoadImagesCheckBox", load);
  };
  links.ApplyLayout = [&externalMode](bool external) {
    if (externalMode)
      externalMode->ApplyLayout(external);
  };
  kronvel::TMainForm* loginForm = nullptr;
  links.Login = [browser, &loginForm, startPage] {
    return loginForm == nullptr ||
           kronvel::EmbeddedLogin(*browser->GameLink(), browser->Web()->url(),
                                  QUrl(QString::fromStdString(startPage)), loginForm->LoginNick(),
                                  loginForm->LoginPassword());
  };
  links.ExternalLogin = [&externalMode] { return externalMode && externalMode->LoginCommand(); };
  links.Settings = &setups;
  links.MobFile = locations.MobFile;
  links.LangFolder = locations.LangFolder;
  links.MapsFolder = locations.MapsFolder;
  kronvel::TMainForm* mainWindow = nullptr;
  links.BuildFavourites = [browser, &mainWindow] {
    browser->RefershMrkIEItemClick(mainWindow->Menus().IEItem, kronvel::LangQ("str10"));
  };

  // The password key: the desktop keyring, else a key file of the user's.
  kronvel::TKeyringKeySource keyring;
  kronvel::TKeyFile keyFile(locations.KeyFile);
  kronvel::TKeyChain keys({&keyring, &keyFile});
  kronvel::TMessageBoxPrompts prompts(nullptr);
  kronvel::TProgramWindows windows(settings, keys, prompts, std::move(links));
  kronvel::TMainForm& mainForm = windows.MainForm();
  mainWindow = &mainForm;
  loginForm = &mainForm;
  prompts.SetOwner(&mainForm);
  mainForm.BrowserPanel()->layout()->addWidget(browser);
  kronvel::TExternalMode::TParts externalParts;
  externalParts.Embedded = browser->GameLink();
  externalParts.OpenStartPage = [browser, startPage] {
    browser->Web()->load(QUrl(QString::fromStdString(startPage)));
  };
  externalMode = std::make_unique<kronvel::TExternalMode>(mainForm, settings, gameLink,
                                                          externalLink, std::move(externalParts));
  const kronvel::TPageEvents pageEvents(*browser->GameLink(), mainForm, externalMode.get());
  if (start.TellWhereToSet)
    mainForm.ShowGameAddressNote();
  windows.Start();
  mainForm.show();
  const int exitCode = QApplication::exec();
  externalMode.reset();
  return exitCode;
}

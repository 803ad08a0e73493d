#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

#include "TDemoServer.h"
#include "TDemoWorld.h"
#include "app/AboutUnit.h"
#include "app/MainUnit.h"
#include "app/TExternalMode.h"
#include "app/TIniSetupsAccess.h"
#include "app/TModeGameLink.h"
#include "app/TPageEvents.h"
#include "app/settings/ColorProfileStore.h"
#include "app/settings/SettingsKeys.h"
#include "app/settings/SettingsLocation.h"
#include "browser/TBrowserTabs.h"
#include "browser/TBrowserView.h"
#include "browser/TExternalBrowserLink.h"
#include "browser/TGameBrowserLink.h"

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

  // --demo: the built-in demo game on a loopback port is the start page.
  std::unique_ptr<kronvel::demogame::TDemoWorld> demoWorld;
  std::unique_ptr<kronvel::demogame::TDemoServer> demoServer;
  std::string startPage = kronvel::ReadSetting(settings, kronvel::setting::StartPage);
  if (std::find(arguments.begin(), arguments.end(), "--demo") != arguments.end()) {
    demoWorld = kronvel::demogame::TDemoWorld::Generate(1);
    demoServer = std::make_unique<kronvel::demogame::TDemoServer>(*demoWorld);
    const kronvel::TResult<int> port = demoServer->Start(0);
    if (!port) {
      QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                            QString::fromStdString(port.Message()));
      return 1;
    }
    startPage = "http://127.0.0.1:" + std::to_string(*port) + "/";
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
  links.ExternalLogin = [&externalMode] { return externalMode && externalMode->LoginCommand(); };
  links.Settings = &setups;
  links.MobFile = locations.MobFile;
  links.LangFolder = locations.LangFolder;
  links.ApplyColorProfile = [&settings](kronvel::TColorProfile& profile) {
    profile = kronvel::CurrentColorProfile(settings);
  };
  kronvel::TMainForm mainForm{std::move(links)};
  mainForm.BrowserPanel()->layout()->addWidget(browser);
  const kronvel::TPageEvents pageEvents(*browser->GameLink(), mainForm, false);
  kronvel::TExternalMode::TParts externalParts;
  externalParts.Embedded = browser->GameLink();
  externalParts.OpenStartPage = [browser, startPage] {
    browser->Web()->load(QUrl(QString::fromStdString(startPage)));
  };
  externalMode = std::make_unique<kronvel::TExternalMode>(mainForm, settings, gameLink,
                                                          externalLink, std::move(externalParts));
  mainForm.FormCreate();
  kronvel::TAboutForm about(&mainForm);
  mainForm.SetAboutForm(&about);
  mainForm.show();
  const int exitCode = QApplication::exec();
  externalMode.reset();
  return exitCode;
}

#include "app/TProgram.h"

#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QSessionManager>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/GameLogin.h"
#include "app/OpenedFiles.h"
#include "app/QtLangText.h"
#include "app/TEventSounds.h"
#include "app/TExternalMode.h"
#include "app/TInstanceDoor.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "app/TModeGameLink.h"
#include "app/TPageEvents.h"
#include "app/TQuitSignals.h"
#include "app/TUserDialogs.h"
#include "app/keyring/TKeyringKeySource.h"
#include "browser/TBrowserTabs.h"
#include "browser/TBrowserView.h"
#include "browser/TExternalBrowserLink.h"
#include "browser/TGameBrowserLink.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "settings/SettingsLocation.h"
#include "settings/StartPageChoice.h"
#include "settings/TIniFile.h"
#include "settings/TKeyFile.h"
#include "settings/TSecretKey.h"

namespace kronvel {
namespace {

// Read-only data of the program: the installed prefix's, else the source
// tree's in a build.
std::string InstalledDataFolder() {
  return ReadOnlyDataFolderFor(QApplication::applicationDirPath().toStdString(), KRONVEL_DATA_DIR,
                               KRONVEL_SHARE_DIR);
}

std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const std::string& path : paths)
    absolute.push_back(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
  return absolute;
}

void TellFailure(const std::string& message) {
  QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                        QString::fromStdString(message));
}

}  // namespace

TProgram::TProgram(std::vector<std::string> arguments) : Arguments(std::move(arguments)) {}

TProgram::~TProgram() {
  // The parts that follow the windows go first, the windows before the
  // links and keys they use.
  PageEvents.reset();
  ExternalMode.reset();
  Windows.reset();
  Door.reset();
}

bool TProgram::StartDemoGame() {
  DemoWorld = demogame::TDemoWorld::Generate(1);
  DemoServer = std::make_unique<demogame::TDemoServer>(*DemoWorld);
  const TResult<int> port = DemoServer->Start(0);
  if (!port) {
    TellFailure(port.Message());
    return false;
  }
  StartPage = DemoStartPage(*port);
  return true;
}

int TProgram::Run() {
  // From the start: a signal that comes while the parts are built waits for
  // the event loop.
  QuitSignals = std::make_unique<TQuitSignals>();
  const auto settingsOption = SettingsOptionOf(Arguments);
  if (!settingsOption) {
    TellFailure(settingsOption.Message());
    return 2;
  }
  const TDataLocations locations = ResolveDataLocations(LocationInputsOfProcess(
      QApplication::applicationDirPath().toStdString(), InstalledDataFolder(), *settingsOption));
  Settings = std::make_unique<TIniFile>(locations.SettingsFile);
  // One program per settings file: a second start hands its files to the
  // first and ends.
  const std::vector<std::string> files = AbsolutePaths(FileArguments(Arguments));
  if (const auto socket = TInstanceDoor::SocketPathFor(locations.SettingsFile)) {
    Door = std::make_unique<TInstanceDoor>(*socket);
    switch (Door->HandToRunning(files)) {
      case TInstanceDoor::hoTaken:
        return 0;
      case TInstanceDoor::hoNoAnswer:
        TellFailure(LangQ("Program.RunningDoesNotAnswer",
                          "Кронвел с файлом настроек %1 уже запущен, но не отвечает.")
                        .arg(QString::fromStdString(locations.SettingsFile))
                        .toStdString());
        return 3;
      case TInstanceDoor::hoNobodyRuns:
        Door->Listen();  // without it this program runs alone, as before
        break;
    }
  }

  // The built-in demo game on a loopback port is the start page with --demo
  // (the saved start page stays) and while no start page is set.
  const TStartPageChoice start = ChooseStartPage(
      *Settings, std::find(Arguments.begin(), Arguments.end(), "--demo") != Arguments.end());
  StartPage = start.Page;
  if (start.DemoGame && !StartDemoGame())
    return 1;

  // The browser panel with the game browser; the external browser mode
  // follows a browser with a debugging port, and the commands go to
  // whichever browser the mode names.
  Browser = new TBrowserTabs;
  Browser->setObjectName(QStringLiteral("BrowserTabs"));
  ExternalLink = std::make_unique<TExternalBrowserLink>();
  GameLink = std::make_unique<TModeGameLink>(*Browser->GameLink(), *ExternalLink);

  // The password key: the desktop keyring, else a key file of the user's.
  Keyring = std::make_unique<TKeyringKeySource>();
  KeyFile = std::make_unique<TKeyFile>(locations.KeyFile);
  Keys = std::make_unique<TKeyChain>(std::vector<TSecretKeySource*>{Keyring.get(), KeyFile.get()});
  Dialogs = std::make_unique<TScreenDialogs>(nullptr);
  Windows = std::make_unique<TProgramWindows>(
      *Settings, *Keys, *Dialogs, static_cast<TBrowserCommands&>(*this), *GameLink,
      TProgramWindows::TFiles{locations.LangFolder, locations.MobFile, locations.MapsFolder});
  TMainForm& mainForm = Windows->MainForm();
  Dialogs->SetOwner(&mainForm);
  mainForm.BrowserPanel()->layout()->addWidget(Browser);
  TExternalMode::TParts externalParts;
  externalParts.Embedded = Browser->GameLink();
  externalParts.OpenStartPage = [this] {
    Browser->Web()->load(QUrl(QString::fromStdString(StartPage)));
  };
  ExternalMode =
      std::make_unique<TExternalMode>(mainForm, *Settings, *GameLink, *ExternalLink, *Dialogs,
                                      Windows->EventSounds(), std::move(externalParts));
  PageEvents =
      std::make_unique<TPageEvents>(*Browser->GameLink(), mainForm, *Dialogs, ExternalMode.get());
  if (start.TellWhereToSet)
    mainForm.ShowGameAddressNote();
  mainForm.RestoreWindowPlacement();
  KeepMapsAtTheEnd(mainForm);
  Windows->Start();
  mainForm.show();
  if (Door) {
    QObject::connect(Door.get(), &TInstanceDoor::FilesArrived, &mainForm,
                     [&mainForm](const std::vector<std::string>& arrived) {
                       mainForm.setWindowState(mainForm.windowState() & ~Qt::WindowMinimized);
                       mainForm.raise();
                       mainForm.activateWindow();
                       mainForm.OpenFiles(arrived);
                     });
  }
  if (!files.empty())
    QTimer::singleShot(0, &mainForm, [&mainForm, files] { mainForm.OpenFiles(files); });
  const int exitCode = QApplication::exec();
  // The page events point at the external mode: they go first.
  PageEvents.reset();
  ExternalMode.reset();
  return exitCode;
}

void TProgram::KeepMapsAtTheEnd(TMainForm& mainForm) {
  const auto save = [&mainForm] { mainForm.FileCommands().AutoSaveChangedKinds(); };
  // A signal ends the program at once: the close question is not asked, the
  // maps are kept in their auto-saves.
  QObject::connect(QuitSignals.get(), &TQuitSignals::QuitAsked, &mainForm, [save] {
    save();
    QCoreApplication::exit(0);
  });
  // The desktop ends the session: the program may not live to answer.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainForm,
                   [save](QSessionManager&) { save(); });
}

bool TProgram::Login(const std::string& nick, const std::string& password) {
  if (ExternalMode->LoginCommand())
    return true;
  return EmbeddedLogin(*Browser->GameLink(), Browser->Web()->url(),
                       QUrl(QString::fromStdString(StartPage)), nick, password);
}

bool TProgram::IsSDI() const {
  return ExternalMode->IsSDI();
}

void TProgram::SetIsSDI(bool isSDI) {
  ExternalMode->SetIsSDI(isSDI);
}

void TProgram::ApplyLayout(bool external) {
  ExternalMode->ApplyLayout(external);
}

void TProgram::BuildFavourites(QMenu& favourites) {
  Browser->RefershMrkIEItemClick(&favourites, LangQ("str10"),
                                 LangQ("MainForm.OpenFavoritesFolder", "Открыть папку избранного"));
}

std::string TProgram::FavoritesFolder() const {
  return Browser->FavoritesFolderPath().toStdString();
}

void TProgram::SetFavoritesFolder(const std::string& folder) {
  const QString trimmed = QString::fromStdString(folder).trimmed();
  Browser->SetFavoritesFolder(trimmed.isEmpty() ? TBrowserTabs::DefaultFavoritesFolder() : trimmed);
}

void TProgram::LoadImages(bool load) {
  Browser->SetLoadImages(load);
}

void TProgram::ShowLanguageTexts() {
  Browser->WebPages()->setTabText(0, LangQ("MainForm.GameTab", "Дарнея"));
}

}  // namespace kronvel

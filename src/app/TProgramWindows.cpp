/*
 * Builds the main window, the map server client and the dialogs, and carries calls between them.
 * The constructor makes the form, then the client that works on the form's maps, then the nick
 * dialog. Start runs the form's start-up before it makes the settings dialog and the about box, so
 * those two are null until then. The form reaches the client and the dialogs through this object,
 * and the client's news comes back as Qt signals.
 */
#include "app/TProgramWindows.h"

#include <QLabel>
#include <QTime>
#include <algorithm>

#include "app/QtLangText.h"
#include "app/TAboutForm.h"
#include "app/TEventSounds.h"
#include "app/TLanguageWindows.h"
#include "app/TLogPassForm.h"
#include "app/TMainForm.h"
#include "app/TMainWindowHosts.h"
#include "app/TParamsForm.h"
#include "app/TUserDialogs.h"
#include "net/MemberKeyStore.h"
#include "net/client/TNetObj.h"
#include "settings/FolderChoice.h"
#include "settings/TIniFile.h"
#include "settings/TrustedCertificates.h"

namespace kronvel {
TProgramWindows::TProgramWindows(TIniFile& settings, TKeyChain& keys, TUserDialogs& dialogs,
                                 TBrowserCommands& browser, TGameLink& game, TFiles files,
                                 std::unique_ptr<TEventSounds> sounds)
    : Settings(settings, dialogs),
      DefaultMapsFolder(files.MapsFolder),
      Keys(keys),
      Dialogs(dialogs),
      Browser(browser),
      Sounds(sounds ? std::move(sounds) : std::make_unique<TThemeSounds>()) {
  LanguageWindows = std::make_unique<TLanguageWindows>(files.LangFolder, dialogs);
  // Net is still null here: the form may keep the references to this object, but must not call a
  // method that uses Net before the constructor has made it.
  Form = std::make_unique<TMainForm>(TMainFormParts{
      Settings, keys, dialogs, *LanguageWindows, *Sounds, game, *this, browser, *this,
      files.MobFile, FolderSetting(settings, setting::MapsFolder, files.MapsFolder)});
  // No default is named here: TProgram::SetFavoritesFolder takes the browser's own default folder
  // for a blank string.
  Browser.SetFavoritesFolder(FolderSetting(settings, setting::FavoritesFolder, {}));
  NetWindow = std::make_unique<TMainNetWindow>(dialogs, *Form);
  Net = std::make_unique<TNetObj>(Form->Maps(), *NetWindow);
  Net->ShareCells = ReadSetting(settings, setting::ShareCells);
  Net->MemberKey = ReadStoredMemberKey(settings, keys);
  Net->UseTls = ReadSetting(settings, setting::UseTls);
  Net->TrustedCertificates = ReadTrustedCertificates(settings);
  QObject::connect(Net.get(), &TNetObj::certificateTrusted, Form.get(),
                   [this](const QString& address, const QString& fingerprint) {
                     Settings.Check(StoreTrustedCertificate(Settings.File(), address.toStdString(),
                                                            fingerprint.toStdString()));
                   });
  QObject::connect(Net.get(), &TNetObj::statusChanged, &Form->Feedback(),
                   [this] { Form->Feedback().ShowServerStatus(Net->Status()); });
  // The times are noted before the listener runs, because it may ask for NetPlayers(), which reads
  // them from SeenPlayers.
  QObject::connect(Net.get(), &TNetObj::playersChanged, Form.get(), [this] {
    NotePlayersSeen();
    if (PlayersChanged)
      PlayersChanged();
  });
  ParamsHost = std::make_unique<TMainParamsHost>(*Form, *Net, settings, keys, dialogs, Browser,
                                                 static_cast<TFolderPlaces&>(*this));
  LoginHost = std::make_unique<TMainLoginHost>(*Form, Browser);
  LogPass = std::make_unique<TLogPassForm>(Settings, keys, dialogs, Form.get());
  LanguageWindows->AddWindow(LogPass.get());
  QObject::connect(LanguageWindows.get(), &TLanguageWindows::LanguageLoaded, Form.get(), [this] {
    ShowDialogTitles();
    // The favourites menu's own items and the game's tab.
    BuildFavourites();
    Browser.ShowLanguageTexts();
  });
}

TProgramWindows::~TProgramWindows() {
  // The dialogs are the main window's children: they go first.
  About.reset();
  // Deleting a dialog takes it out of its Qt parent's children. Were the form deleted first, it
  // would delete the dialogs itself and their unique_ptrs would do so a second time.
  Params.reset();
  LogPass.reset();
  // The client holds on to the form's maps and to NetWindow, so it ends while both still live.
  Net.reset();
}

void TProgramWindows::Start() {
  Form->FormCreate();
  // The settings dialog applies the language again as it is created; the
  // about box keeps its designed texts until the language changes.
  Params = std::make_unique<TParamsForm>(Settings, *ParamsHost, Dialogs, *LanguageWindows,
                                         Form->MapPainter(), Form.get());
  About = std::make_unique<TAboutForm>(Form.get());
  LanguageWindows->AddWindow(About.get());
  // Language loads up to now found Params or About still null and passed them over, so their
  // titles are set here.
  ShowDialogTitles();
}

// The dialogs' titles and the about box's version line, which the language
// files name by key; a file without them keeps the designed texts.
void TProgramWindows::ShowDialogTitles() {
  LogPass->setWindowTitle(LangQ("MainForm.NickDialogTitle", "Ник и пароль"));
  // Null also while TParamsForm is being constructed, since Params is assigned only after its
  // constructor returns.
  if (Params)
    Params->setWindowTitle(LangQ("MainForm.SettingsDialogTitle", "Настройки"));
  if (!About)
    return;
  About->setWindowTitle(LangQ("MainForm.AboutTitle", "О Кронвеле"));
  if (auto* info = About->findChild<QLabel*>(QStringLiteral("InfoLabel"))) {
    // Starts from the designed text each time, not from the label: after one translation the label
    // no longer holds the Russian prefix, and a second language change would find nothing to
    // replace.
    QString version = TAboutForm::VersionText();
    version.replace(QStringLiteral("Версия: "), LangQ("MainForm.AboutVersion", "Версия: "));
    info->setText(version);
  }
}

void TProgramWindows::RequestMap(TMapKind kind, int map) {
  Net->RequestMap(kind, map);
}

void TProgramWindows::SelectMap(TMapKind kind, int map) {
  Net->SelectMap(kind, map);
}

void TProgramWindows::NotePlayersSeen() {
  // A player is seen when his record changes; the others of the list keep
  // their time, those no longer listed are forgotten.
  std::map<std::string, TSeenPlayer> seen;
  // One time for the whole pass, so players changed by the same update show the same second.
  const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  for (const TNetPlayer& player : Net->NetPlayers) {
    const auto known = SeenPlayers.find(player.NetNick);
    // Example: a player noted at 10:00:00 whose record compares equal at 10:00:05 keeps 10:00:00;
    // with a different record he gets 10:00:05. One who left the list and returns counts as new.
    const bool same = known != SeenPlayers.end() && known->second.Record == player;
    seen[player.NetNick] = same ? known->second : TSeenPlayer{player, now.toStdString()};
  }
  // Replaced only after the loop, as the lookups above need the former records.
  SeenPlayers = std::move(seen);
}

std::vector<TPlayerSpot> TProgramWindows::NetPlayers() const {
  std::vector<TPlayerSpot> spots;
  spots.reserve(Net->NetPlayers.size());
  for (const TNetPlayer& player : Net->NetPlayers) {
    const auto seen = SeenPlayers.find(player.NetNick);
    // A Kind above mkForest is lowered to mkForest before the cast, so mkForest + 2 is shown as
    // mkForest. The time stays empty for a nick not noted yet.
    spots.push_back({player.NetNick, player.Level, player.LabNo, player.X, player.Y,
                     static_cast<TMapKind>(std::min<int>(player.Kind, mkForest)), player.CastleNo,
                     player.ForestNo, seen != SeenPlayers.end() ? seen->second.At : ""});
  }
  return spots;
}

void TProgramWindows::DisconnectServer() {
  Net->DisconnectServer();
}

bool TProgramWindows::Connected() const {
  return Net->IsConnected();
}

void TProgramWindows::SetOwnPlayer(const std::string& netNick, const std::string& address) {
  Net->SetOwnNick(netNick);
  Net->OwnPlayer.NetAddress = address;
  // Start-up has restored the map selection by now.
  Net->TakeSelectedMaps();
}

// Only the own record's two fields change; this method itself tells Net to send nothing.
void TProgramWindows::OwnPlayerMoved(std::uint8_t x, std::uint8_t y) {
  Net->OwnPlayer.X = x;
  Net->OwnPlayer.Y = y;
}

void TProgramWindows::ShareCell(int level, int x, int y) {
  Net->ShareCell(level, x, y);
}

void TProgramWindows::ShowNickDialog() {
  if (LogPass)
    LogPass->exec();
}

void TProgramWindows::NickAndPassword() {
  if (LogPass)
    LogPassItemClick(*LogPass, Settings.File(), Keys, *LoginHost);
}

// From here on ShowNickDialog and NickAndPassword do nothing, as the dialog is not made again.
void TProgramWindows::ReleaseNickDialog() {
  LogPass.reset();
}

void TProgramWindows::AboutBox() {
  if (About)
    About->exec();
}

void TProgramWindows::Parameters() {
  if (Params)
    ParamItemClick(*Params, *ParamsHost);
}

void TProgramWindows::BuildFavourites() {
  Browser.BuildFavourites(*Form->Menus().IEItem);
}

// The folder in use now, asked of the form and not read from the settings, which may already name
// another until ApplyFolders runs.
std::string TProgramWindows::MapsFolder() const {
  return Form->FileCommands().MapsFolder().toStdString();
}

std::string TProgramWindows::FavoritesFolder() const {
  return Browser.FavoritesFolder();
}

// Reads both folders from the settings file again, so new choices must be stored there before the
// call. The menu is rebuilt last, since it is made from the favourites folder set just before.
void TProgramWindows::ApplyFolders() {
  Form->FileCommands().SetMapsFolder(QString::fromStdString(
      FolderSetting(Settings.File(), setting::MapsFolder, DefaultMapsFolder)));
  Browser.SetFavoritesFolder(FolderSetting(Settings.File(), setting::FavoritesFolder, {}));
  BuildFavourites();
}

}  // namespace kronvel

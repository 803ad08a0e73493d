#include "app/TProgramWindows.h"

#include "app/TAboutForm.h"
#include "app/TLanguageWindows.h"
#include "app/TLogPassForm.h"
#include "app/TMainForm.h"
#include "app/TMainWindowHosts.h"
#include "app/TParamsForm.h"
#include "app/TUserDialogs.h"
#include "net/client/TNetObj.h"
#include "settings/ColorProfileStore.h"
#include "settings/TIniFile.h"

namespace kronvel {
namespace {

constexpr const char* kShareCellsKey = "ShareCells";

std::vector<TPlayerSpot> PlayerSpotsOf(const std::vector<TNetPlayer>& players) {
  std::vector<TPlayerSpot> spots;
  spots.reserve(players.size());
  for (const TNetPlayer& player : players)
    spots.push_back({player.NetNick, player.Level, player.LabNo, player.X, player.Y});
  return spots;
}

}  // namespace

TProgramWindows::TProgramWindows(TIniFile& settings, TKeyChain& keys, TUserPrompts& prompts,
                                 TMainFormLinks links, std::unique_ptr<TUserDialogs> dialogs)
    : Settings(settings), Keys(keys), Prompts(prompts), LayOut(links.ApplyLayout) {
  LanguageWindows = std::make_unique<TLanguageWindows>(links.LangFolder, prompts);
  links.SettingsFile = &settings;
  links.Keys = &keys;
  links.Prompts = &prompts;
  links.Languages = LanguageWindows.get();
  if (!links.ApplyColorProfile) {
    links.ApplyColorProfile = [this](TColorProfile& profile) {
      profile = CurrentColorProfile(Settings);
    };
  }
  LinkDialogs(links);
  LinkMapServer(links);
  Form = std::make_unique<TMainForm>(std::move(links), std::move(dialogs));
  NetWindow = std::make_unique<TMainNetWindow>(*Form, prompts);
  Net = std::make_unique<TNetObj>(Form->Maps(), *NetWindow);
  Net->ShareCells = settings.ReadBool("Setups", kShareCellsKey, true);
  ParamsHost = std::make_unique<TMainParamsHost>(*Form, *Net, settings, prompts, LayOut);
  LoginHost = std::make_unique<TMainLoginHost>(*Form);
  LogPass = std::make_unique<TLogPassForm>(settings, keys, prompts, Form.get());
}

TProgramWindows::~TProgramWindows() {
  // The dialogs are the main window's children: they go first.
  About.reset();
  Params.reset();
  LogPass.reset();
  Net.reset();
}

void TProgramWindows::LinkDialogs(TMainFormLinks& links) {
  links.ShowNickDialog = [this] {
    if (LogPass)
      LogPass->exec();
  };
  links.NickAndPassword = [this] {
    if (LogPass)
      LogPassItemClick(*LogPass, Settings, Keys, *LoginHost);
  };
  links.ReleaseNickDialog = [this] { LogPass.reset(); };
  links.Parameters = [this] {
    if (Params)
      ParamItemClick(*Params, *ParamsHost);
  };
}

void TProgramWindows::LinkMapServer(TMainFormLinks& links) {
  links.RequestMap = [this](TMapKind kind, int map) { Net->RequestMap(kind, map); };
  links.SelectMap = [this](TMapKind kind, int map) { Net->SelectMap(kind, map); };
  links.NetPlayers = [this] { return PlayerSpotsOf(Net->NetPlayers); };
  links.DisconnectServer = [this] {
    Net->NetPlayers.clear();
    Net->DisconnectServer();
  };
  links.OwnPlayerMoved = [this](std::uint8_t x, std::uint8_t y) {
    Net->OwnPlayer.X = x;
    Net->OwnPlayer.Y = y;
  };
  links.SetOwnPlayer = [this](const std::string& netNick, const std::string& address) {
    Net->SetOwnNick(netNick);
    Net->OwnPlayer.NetAddress = address;
    // Start-up has restored the map selection by now.
    Net->TakeSelectedMaps();
  };
  links.ShareCell = [this](int level, int x, int y) { Net->ShareCell(level, x, y); };
}

void TProgramWindows::Start() {
  Form->FormCreate();
  // The settings dialog applies the language again as it is created; the
  // about box keeps its designed texts until the language changes.
  Params = std::make_unique<TParamsForm>(Settings, *ParamsHost, Prompts, *LanguageWindows,
                                         Form->MapPainter(), Form.get());
  About = std::make_unique<TAboutForm>(Form.get());
  LanguageWindows->AddWindow(About.get());
  Form->SetAboutForm(About.get());
}

}  // namespace kronvel

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QTcpServer>

#include "DialogFakes.h"
#include "NetTestSupport.h"
#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "app/TMainMenus.h"
#include "app/TProgramWindows.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"
#include "settings/LanguageFiles.h"
#include "settings/TIniFile.h"
#include "settings/TSecretKey.h"
#include "view/TMapGrid.h"
#include "view/TMapModel.h"

namespace kronvel {
namespace {

using test::TPacketPeer;

// Counts the paintings of a widget.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++Paints;
    return QObject::eventFilter(watched, event);
  }
};

TNetPlayer Player(const char* nick, int labNo, int level) {
  TNetPlayer player;
  player.NetNick = nick;
  player.LabNo = static_cast<std::uint8_t>(labNo);
  player.Level = level;
  player.X = 4;
  player.Y = 4;
  return player;
}

// The program's main window with its map server client, on a server the
// test speaks for.
class MainNetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void Open(const char* shareCells = nullptr) {
    Windows.reset();
    ASSERT_TRUE(Settings.WriteString("Login", "DontShow", "1"));
    if (shareCells != nullptr) {
      ASSERT_TRUE(Settings.WriteString("Setups", "ShareCells", shareCells));
    }
    Windows = std::make_unique<TProgramWindows>(Settings, Keys, Prompts, Browser, Game,
                                                TProgramWindows::TFiles{});
    Windows->Start();
    Windows->MainForm().show();
    Windows->MainForm().Grid().viewport()->installEventFilter(&Counter);
    test::Pump(100);
    Windows->NetObj().ConnectServer(Server.Port(), QStringLiteral("127.0.0.1"));
    Peer = Server.Accept();
    ASSERT_NE(Peer, nullptr);
    ASSERT_TRUE(test::WaitUntil([this] { return Windows->NetObj().IsConnected(); }));
  }
  void TearDown() override {
    Windows.reset();
    LangTable().clear();
  }
  // Paintings of the grid after the packet was taken in; a new player's
  // packet, so that its arrival shows in the player list.
  int PaintsAfterCellUpdate(const TNetPlayer& player) {
    const std::size_t known = Windows->NetObj().NetPlayers.size();
    Counter.Paints = 0;
    TMapCell cell;
    cell.Known = 1;
    Peer->Send(ptUpdateCell, BuildUpdateCellBody(player, cell));
    EXPECT_TRUE(test::WaitUntil([&] { return Windows->NetObj().NetPlayers.size() > known; }));
    test::Pump(100);
    return Counter.Paints;
  }

  test::TTempFolder Folder;
  TIniFile Settings{Folder.Path("data.ini")};
  TKeyChain Keys{{}};
  test::TScriptedDialogs Prompts;
  TPaintCounter Counter;
  test::TRecordedBrowser Browser;
  test::TNoGameLink Game;
  std::unique_ptr<TProgramWindows> Windows;
  test::TScriptedServer Server;
  TPacketPeer* Peer = nullptr;
};

TEST_F(MainNetWindowTest, CellUpdateRepaintsOnlyTheLabyrinthAndLevelShown) {
  struct TCase {
    int LabNo, Level;
    bool Painted;
  };
  int round = 0;
  for (const TCase& c : {TCase{0, 3, false}, TCase{1, 0, false}, TCase{0, 0, true}}) {
    const std::string nick = "P" + std::to_string(round++);
    const int paints = PaintsAfterCellUpdate(Player(nick.c_str(), c.LabNo, c.Level));
    EXPECT_EQ(paints > 0, c.Painted) << c.LabNo << "/" << c.Level;
  }
}

TEST_F(MainNetWindowTest, AWholeMapRepaintsTheGridOnlyWhenItIsTheMapOnScreen) {
  auto server = TMapStore::Create();
  for (const int map : {0, 2})
    server->CellAt(mkLabyrinth, map, 0, 5, 5).Known = 1;
  const TMapStore& store = Windows->MainForm().Store();
  for (const int map : {2, 0}) {
    Counter.Paints = 0;
    Peer->Send(ptReciveAllMap, BuildWholeMapBody(*server, mkLabyrinth, map));
    EXPECT_TRUE(test::WaitUntil([&] { return store.CellAt(mkLabyrinth, map, 0, 5, 5).Known; }));
    test::Pump(100);
    EXPECT_EQ(Counter.Paints > 0, map == 0) << map;  // labyrinth 0 is on screen
  }
}

TEST_F(MainNetWindowTest, PlayersCellOfAPageIsSharedUnlessSwitchedOff) {
  // One page: the player's cell, then the way up it shows carried to the level below.
  const auto readPage = [this](std::uint8_t wall) {
    TMapModel& maps = Windows->MainForm().Maps();  // the windows of the settings now open
    const TMapModel::TBatch onePage(maps);
    TMapCell cell = TMapStore::BlankCell(mkLabyrinth, 5, 6);
    cell.Top = static_cast<TWallKind>(wall);
    maps.Apply(TPageCellWritten{2, 5, 6, cell});
    maps.Apply(TPageCellWritten{3, 5, 6, cell});
  };
  readPage(wkWall);
  const auto update = Peer->WaitFor(ptUpdateCell);
  ASSERT_TRUE(update);
  const TNetPlayer sent = ReadNetPlayer(update->data());
  EXPECT_EQ(sent.Level, 2);
  EXPECT_EQ(sent.X, 5);
  EXPECT_EQ(sent.Y, 6);

  Open("0");
  readPage(wkRedDoor);
  test::Pump(100);
  EXPECT_EQ(Peer->Count(ptUpdateCell), 0);
}

TEST_F(MainNetWindowTest, SyncCommandAndMapBoxesAskForTheirMap) {
  TMainForm& form = Windows->MainForm();
  form.Store().CastleIndex = 2;
  form.MapKindClick(mkCastle);
  form.Menus().SyncItem->trigger();
  auto request = Peer->WaitFor(ptGetAllMap);
  ASSERT_TRUE(request);
  EXPECT_EQ(ReadMapRequest(request->data()), MapRequestFor(mkCastle, 2));

  form.MapComboBoxChange(mkLabyrinth, 3);
  request = Peer->WaitFor(ptGetAllMap);
  ASSERT_TRUE(request);
  EXPECT_EQ(ReadMapRequest(request->data()), MapRequestFor(mkLabyrinth, 3));
  EXPECT_EQ(Windows->NetObj().OwnPlayer.LabNo, 3);
}

TEST_F(MainNetWindowTest, StatusBarPanelTellsTheServersStateAndPlayers) {
  const auto panel = [this] {
    auto* label = Windows->MainForm().findChild<QLabel*>(QStringLiteral("MapServerState"));
    EXPECT_NE(label, nullptr);
    return label ? label->text() : QString();
  };
  const QString address = QStringLiteral("127.0.0.1:%1").arg(Server.Port());
  EXPECT_EQ(panel(), QStringLiteral("Сервер карт: %1, игроков: 0").arg(address));
  const TNetPlayer anna = Player("Anna", 0, 0);
  Peer->Send(ptSendPlayerList, BuildPlayerListBody({&anna}));
  ASSERT_TRUE(test::WaitUntil([&] { return panel().endsWith(QStringLiteral("игроков: 1")); }));
  Peer->Socket->abort();
  ASSERT_TRUE(test::WaitUntil(
      [&] { return panel().startsWith(QStringLiteral("Сервер карт: связь потеряна (")); }));
  Windows->NetObj().ConnectServer(Server.Port(), QStringLiteral("127.0.0.1"));
  Windows->NetObj().DisconnectServer();
  EXPECT_EQ(panel(), QStringLiteral("Сервер карт: не подключён"));
}

// An attempt that never connected is no lost connection; F6 without a
// connection says so and asks for nothing.
TEST_F(MainNetWindowTest, AnAttemptThatNeverConnectedIsToldAsFailed) {
  auto* label = Windows->MainForm().findChild<QLabel*>(QStringLiteral("MapServerState"));
  ASSERT_NE(label, nullptr);
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  Windows->NetObj().ConnectServer(port, QStringLiteral("127.0.0.1"));
  const QString failed =
      QStringLiteral("Сервер карт: не удалось подключиться к 127.0.0.1:%1 (").arg(port);
  ASSERT_TRUE(test::WaitUntil([&] { return label->text().startsWith(failed); }))
      << label->text().toStdString();
  Windows->MainForm().Menus().SyncItem->trigger();
  EXPECT_EQ(Windows->MainForm().statusBar()->currentMessage(),
            QStringLiteral("Синхронизация: сервер карт не подключён"));
  EXPECT_TRUE(Prompts.Told.empty());
}

TEST_F(MainNetWindowTest, PlannedStopAsksOnTheMainWindow) {
  Prompts.Answers = {TUserDialogs::daNo};
  Peer->Send(ptServerShutdown);
  ASSERT_TRUE(test::WaitUntil([this] { return !Prompts.Asked.empty(); }));
  EXPECT_EQ(Prompts.Asked[0].Icon, TUserDialogs::diQuestion);
  EXPECT_EQ(Prompts.Asked[0].Caption, QStringLiteral("Завершение соединения с сервером"));
  EXPECT_FALSE(Windows->NetObj().ConnectWanted());
  EXPECT_TRUE(Prompts.Told.empty());
}

TEST_F(MainNetWindowTest, LostConnectionIsAnErrorBoxOnTheMainWindow) {
  Peer->Socket->abort();
  ASSERT_TRUE(test::WaitUntil([this] { return !Prompts.Told.empty(); }));
  EXPECT_EQ(Prompts.Told[0].Icon, TUserDialogs::diError);
  EXPECT_EQ(Prompts.Told[0].Text, QStringLiteral("Внимание! Сервер был аварийно остановлен."));
}

}  // namespace
}  // namespace kronvel

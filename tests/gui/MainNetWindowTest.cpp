/*
 * Runs the program's windows and map server client against a server scripted by the test on
 * 127.0.0.1. The tests check what packets do to the grid, the status bar and the dialogs, and what
 * the client sends back. Open() writes the settings, builds and starts the windows, connects, and
 * leaves the server's end of the connection in Peer. A test then sends through Peer and waits for
 * a sign that the packet was taken in before it checks the result. After a reconnect the new
 * connection must be taken from Server.Accept(), because the old Peer no longer reaches the
 * client.
 */
#include <gtest/gtest.h>

// Before Qt: the page builder names its variables "slots".
#include "PageBuilder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTcpServer>

#include "DialogFakes.h"
#include "NetTestSupport.h"
#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TMainMenus.h"
#include "app/TProgramWindows.h"
#include "app/TRouteCommands.h"
#include "app/TRouteWalkDriver.h"
#include "app/TSettingsPage.h"
#include "core/ByteOrder.h"
#include "net/Extensions.h"
#include "net/MapPackets.h"
#include "net/MemberProof.h"
#include "net/client/TNetObj.h"
#include "pages/PageUpdate.h"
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
  // Runs on until a test sets it to zero, so it has to be cleared right before the event whose
  // paintings are counted.
  int Paints = 0;

 protected:
  // Passes the event on to the base class, which does not consume it, so the watched widget still
  // paints itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++Paints;
    return QObject::eventFilter(watched, event);
  }
};

// The cell is fixed at (4, 4); a test that needs players apart from each other sets X and Y
// afterwards. The labyrinth number is narrowed to one byte, so it must lie in 0 to 255.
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
  // Can be called again inside a test to restart the program with another ShareCells value; null
  // leaves that setting as it is. The old windows go first and the settings are written before the
  // new ones are built. A failed ASSERT here leaves only this method, not the calling test.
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
    // A scroll area paints its contents on the viewport, so the filter has to sit there to see the
    // grid's paintings. The pump after it lets the paintings of the first show pass before a test
    // starts counting.
    test::Grid(Windows->MainForm()).viewport()->installEventFilter(&Counter);
    test::Pump(100);
    Windows->NetObj().ConnectServer(Server.Port(), QStringLiteral("127.0.0.1"));
    Peer = Server.Accept();
    ASSERT_NE(Peer, nullptr);
    // The server can accept the connection before the client has handled its own connected event,
    // so both ends are waited for.
    ASSERT_TRUE(test::WaitUntil([this] { return Windows->NetObj().IsConnected(); }));
  }
  // The windows are destroyed here, while the fixture's other members still exist. The language
  // table is reached through a free function and outlives the fixture, so it is emptied to keep
  // one test's texts out of the next.
  void TearDown() override {
    Windows.reset();
    LangTable().clear();
  }
  // Paintings of the grid after the packet was taken in; a new player's
  // packet, so that its arrival shows in the player list.
  int PaintsAfterCellUpdate(const TNetPlayer& player) {
    // The wait below ends when the player list grows, so the nick must be one the client does not
    // know yet; with a known nick the list keeps its size and the wait fails.
    const std::size_t known = Windows->NetObj().NetPlayers.size();
    Counter.Paints = 0;
    TMapCell cell;
    cell.Known = 1;
    Peer->Send(ptUpdateCell, BuildUpdateCellBody(player, cell));
    EXPECT_TRUE(test::WaitUntil([&] { return Windows->NetObj().NetPlayers.size() > known; }));
    // Qt delivers repaints through the event loop after the update is requested, so the count is
    // complete only after some more turns of it.
    test::Pump(100);
    return Counter.Paints;
  }

  // A game page read as the window reads one.
  void ReadPage(const TPageDocument& noCombat) {
    // The window gets a pointer to this local page, which therefore has to live until ReadGamePage
    // returns.
    const TPageDocument page = testing::LabFrameset(noCombat);
    Windows->MainForm().ReadGamePage(TPageUpdateInput{false, false, &page, {}});
  }

  test::TTempFolder Folder;
  TIniFile Settings{Folder.Path("data.ini")};
  TKeyChain Keys{{}};
  test::TScriptedDialogs Prompts;
  TPaintCounter Counter;
  test::TRecordedBrowser Browser;
  test::TNoGameLink Game;
  // Holds references to the members above it, so they must be declared first. Server is declared
  // below and would be destroyed before it, which is why TearDown resets the windows explicitly.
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
    // Gives P0, P1 and P2: each round needs a new nick for PaintsAfterCellUpdate to notice its
    // packet.
    const std::string nick = "P" + std::to_string(round++);
    const int paints = PaintsAfterCellUpdate(Player(nick.c_str(), c.LabNo, c.Level));
    EXPECT_EQ(paints > 0, c.Painted) << c.LabNo << "/" << c.Level;
  }
}

TEST_F(MainNetWindowTest, AWholeMapRepaintsTheGridOnlyWhenItIsTheMapOnScreen) {
  auto server = TMapStore::Create();
  // Both maps get the same known cell, so the two packets differ in the map they name and not in
  // what there is to draw.
  for (const int map : {0, 2})
    server->CellAt(mkLabyrinth, map, 0, 5, 5).Known = 1;
  const TMapStore& store = Windows->MainForm().Store();
  for (const int map : {2, 0}) {
    Counter.Paints = 0;
    Peer->Send(ptReciveAllMap, BuildWholeMapBody(*server, mkLabyrinth, map));
    // Waiting for the cell in the store proves the packet was taken in. Without it, zero paintings
    // for map 2 could just mean that nothing had arrived yet.
    EXPECT_TRUE(test::WaitUntil([&] { return store.CellAt(mkLabyrinth, map, 0, 5, 5).Known; }));
    test::Pump(100);
    EXPECT_EQ(Counter.Paints > 0, map == 0) << map;  // labyrinth 0 is on screen
  }
}

TEST_F(MainNetWindowTest, PlayersCellOfAPageIsSharedUnlessSwitchedOff) {
  // Every page shares the cell the player stands on, at his level: a page
  // read again (its cell as the map had it), and stairs whose way goes onto
  // the level below or above while the player's cell stays as it was.
  struct TCase {
    const char* Page;
    int Slot, Digit;  // a link in the neighbourhood, or none
    int Level, X, Y;
    int Carried;  // the level the way is carried to, or none
  } cases[] = {
      {"Ур2 (5, 6)", -1, 0, 2, 5, 6, -1},
      {"Ур3 (5, 6)", 8, 6, 3, 5, 6, 4},  // a way down
      {"Ур3 (7, 8)", 2, 5, 3, 7, 8, 2},  // a way up
  };
  TMapModel& maps = Windows->MainForm().Maps();
  for (const TCase& c : cases) {
    testing::TSlots around = testing::OpenSlots();
    // A negative slot leaves the neighbourhood without a stairs link, as in the first case.
    if (c.Slot >= 0)
      around[static_cast<std::size_t>(c.Slot)] = testing::Link(c.Digit);
    for (int visit = 1; visit <= 2; ++visit) {
      ReadPage(testing::NoCombat(c.Page, around));
      const auto update = Peer->WaitFor(ptUpdateCell, 5000);
      // Records the failure and goes on, so that one silent page does not hide the results of the
      // others.
      if (!update) {
        ADD_FAILURE() << c.Page << " visit " << visit << ": nothing shared";
        continue;
      }
      const TNetPlayer sent = ReadNetPlayer(update->data());
      EXPECT_EQ(sent.Level, c.Level) << c.Page << " visit " << visit;
      EXPECT_EQ(sent.X, c.X) << c.Page;
      EXPECT_EQ(sent.Y, c.Y) << c.Page;
      // The body is the player's record followed by the cell packed into four little-endian bytes.
      // Unpacked, it must equal the cell the map now holds at the player's own level, not the one
      // on the level the way leads to.
      EXPECT_EQ(UnpackCell(ReadUInt32LE(update->data() + kNetPlayerBytes)),
                maps.Store().CellAt(c.Level, c.X, c.Y))
          << c.Page;
      if (c.Carried >= 0) {
        // The way is not yet on the other level when the page comes again.
        TMapCell carried = maps.Store().CellAt(c.Carried, c.X, c.Y);
        // Clearing both marks makes the second visit carry the way over again. For the page at
        // level 3 with a way down, that is cell (5, 6) of level 4.
        carried.WayUp = carried.WayDown = 0;
        maps.Apply(TPageCellWritten{c.Carried, c.X, c.Y, carried});
      }
    }
  }
  test::Pump(100);
  // Three pages read twice give 6. A packet for the carried cell as well would raise the count,
  // which the waits above would not notice.
  EXPECT_EQ(Peer->Count(ptUpdateCell), 6);  // one cell a page

  // Restarts the program with sharing off. Peer is now a new connection, so its count starts from
  // zero and not from the 6 above.
  Open("0");
  ReadPage(testing::NoCombat("Ур2 (5, 6)", testing::OpenSlots()));
  test::Pump(100);
  EXPECT_EQ(Peer->Count(ptUpdateCell), 0);
}

TEST_F(MainNetWindowTest, SyncCommandAndMapBoxesAskForTheirMap) {
  TMainForm& form = Windows->MainForm();
  form.Store().CastleIndex = 2;
  test::ChooseKind(form, mkCastle);
  form.Menus().SyncItem->trigger();
  auto request = Peer->WaitFor(ptGetAllMap);
  ASSERT_TRUE(request);
  EXPECT_EQ(ReadMapRequest(request->data()), MapRequestFor(mkCastle, 2));

  // No sync command is triggered this time: choosing the map is enough to send the request, and
  // the client's own player moves to that labyrinth too.
  test::ChooseMap(form, mkLabyrinth, 3);
  request = Peer->WaitFor(ptGetAllMap);
  ASSERT_TRUE(request);
  EXPECT_EQ(ReadMapRequest(request->data()), MapRequestFor(mkLabyrinth, 3));
  EXPECT_EQ(Windows->NetObj().OwnPlayer.LabNo, 3);
}

TEST_F(MainNetWindowTest, StatusBarPanelTellsTheServersStateAndPlayers) {
  // An ASSERT cannot be used in a lambda that returns a value, so a missing label is recorded as a
  // failure and read as an empty text.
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
  // Lost, it counts down to the next attempt; why it was lost is in the hint.
  ASSERT_TRUE(test::WaitUntil(
      [&] { return panel() == QStringLiteral("Сервер карт: переподключение через 1 с"); }));
  auto* label = Windows->MainForm().findChild<QLabel*>(QStringLiteral("MapServerState"));
  EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("Сервер карт: связь потеряна (")));
  EXPECT_EQ(Windows->MainForm().statusBar()->currentMessage(),
            QStringLiteral("переподключение через 1 с"));
  ASSERT_NE(Server.Accept(), nullptr);
  // The list with Anna belonged to the lost connection; after the reconnect the count starts from
  // 0 again.
  ASSERT_TRUE(test::WaitUntil([&] { return panel().endsWith(QStringLiteral("игроков: 0")); }));
  Windows->NetObj().ConnectServer(Server.Port(), QStringLiteral("127.0.0.1"));
  // No event loop turn comes between this call and the check, so the panel has to change within
  // the call itself.
  Windows->NetObj().DisconnectServer();
  EXPECT_EQ(panel(), QStringLiteral("Сервер карт: не подключён"));
}

TEST_F(MainNetWindowTest, StatusBarPanelTellsWhatAServerWithMembersGranted) {
  const auto panel = [this] {
    return Windows->MainForm().findChild<QLabel*>(QStringLiteral("MapServerState"))->text();
  };
  const TMemberKey key = NewMemberKey();
  Windows->NetObj().MemberKey = key;
  // The exchange runs in a fixed order: the server offers its extensions, the client answers with
  // its own, the server sends a challenge, the client returns a proof, and the server grants a
  // role. The key is set before the offer so that the client has it when challenged.
  Peer->Send(ptExtensions, BuildExtensionsBody(exMapCells | exMembers));
  const std::optional<test::TBytes> told = Peer->WaitFor(ptExtensions);
  ASSERT_TRUE(told);
  EXPECT_EQ(ReadExtensions(told->data(), told->size()), exMapCells | exMembers);
  const TChallenge challenge = NewChallenge();
  Peer->Send(ptMemberChallenge, test::TBytes(challenge.begin(), challenge.end()));
  const std::optional<test::TBytes> answer = Peer->WaitFor(ptMemberProof);
  ASSERT_TRUE(answer);
  const auto proof = ReadMemberProofBody(answer->data(), answer->size());
  ASSERT_TRUE(proof);
  const std::string address = "127.0.0.1:" + std::to_string(Server.Port());
  // The proof is checked the way a server would do it, with the key derived from the member key.
  // It covers the challenge, the nick and the address as host:port, so the address here must match
  // the one the client connected to.
  EXPECT_TRUE(ProofHolds(ProofKeyOf(key), challenge, proof->Nick, address, proof->Proof));
  const struct {
    std::uint8_t Grant;
    const char* Shown;
  } cases[] = {{1, ", участник"}, {0, ", гость — только чтение"}, {2, ", гость"}};
  for (const auto& entry : cases) {
    // The comparison is with the end of the text, so the plain guest of grant 2 is not mistaken
    // for the read-only guest left by grant 0: that text ends in other words.
    Peer->Send(ptMemberGrant, {entry.Grant});
    EXPECT_TRUE(
        test::WaitUntil([&] { return panel().endsWith(QString::fromUtf8(entry.Shown)); }, 5000))
        << panel().toStdString();
  }
}

TEST_F(MainNetWindowTest, OtherPlayersOfTheMapAndLevelShownAreDotsOnTheGrid) {
  TMainForm& form = Windows->MainForm();
  form.resize(900, 700);
  TNetPlayer anna = Player("Anna", 0, 0);
  TNetPlayer bob = Player("Bob", 1, 0);  // another labyrinth
  bob.X = bob.Y = 5;
  TNetPlayer carl = Player("Carl", 0, 2);  // another level
  carl.X = carl.Y = 6;
  Peer->Send(ptSendPlayerList, BuildPlayerListBody({&anna, &bob, &carl}));
  ASSERT_TRUE(test::WaitUntil([&] { return Windows->NetObj().NetPlayers.size() == 3; }));
  EXPECT_EQ(test::Grid(form).OtherPlayers(), std::vector<QPoint>{QPoint(4, 4)});
  const auto dotAt = [&](int x, int y) {
    test::Pump(50);
    const QImage picture = test::Grid(form).viewport()->grab().toImage();
    // The grabbed image is measured in device pixels and CellCentre in logical ones; at a ratio of
    // 2, a centre of (50, 50) is pixel (100, 100).
    const QPoint centre = test::Grid(form).CellCentre(x, y) * picture.devicePixelRatio();
    const TColorRef text = test::Grid(form).Scene().Profile->TextColor;
    return picture.pixelColor(centre) == QColor(RedOf(text), GreenOf(text), BlueOf(text));
  };
  EXPECT_TRUE(dotAt(4, 4));
  EXPECT_FALSE(dotAt(6, 6));
  // Every player is listed in the map server panel's hint.
  const QString hint = form.findChild<QLabel*>(QStringLiteral("MapServerState"))->toolTip();
  // The labyrinth's name is read from the settings page, so the hint is compared with the name the
  // program itself shows.
  const QString lab0 =
      test::SetupsControl<QComboBox>(test::Setups(form), "LabComboBox")->itemText(0);
  EXPECT_TRUE(hint.contains(QStringLiteral("Anna — %1, уровень 0, клетка 4x4, ").arg(lab0)))
      << hint.toStdString();
  EXPECT_TRUE(hint.contains(QStringLiteral("Carl — %1, уровень 2, клетка 6x6, ").arg(lab0)));
  EXPECT_TRUE(hint.contains(QStringLiteral("Bob — ")));
  // When each was last seen moving: now.
  EXPECT_TRUE(
      hint.contains(QRegularExpression(QStringLiteral("клетка 4x4, \\d\\d:\\d\\d:\\d\\d"))));

  // Changing the level shown must swap the dots from the list already received, as no new packet
  // is sent: Anna's goes and Carl's appears.
  test::Part<QSpinBox>(form, "LvlSpin").setValue(2);
  EXPECT_EQ(test::Grid(form).OtherPlayers(), std::vector<QPoint>{QPoint(6, 6)});
  EXPECT_TRUE(dotAt(6, 6));
  EXPECT_FALSE(dotAt(4, 4));
}

// An attempt that never connected is no lost connection; F6 without a
// connection says so and asks for nothing.
TEST_F(MainNetWindowTest, AnAttemptThatNeverConnectedIsToldAsFailed) {
  auto* label = Windows->MainForm().findChild<QLabel*>(QStringLiteral("MapServerState"));
  ASSERT_NE(label, nullptr);
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // The port has to be read while the server still listens, because a closed one reports 0. Once
  // it is closed nobody answers there, and the attempt fails.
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
  // The answer is laid in before the packet is sent, so it is ready when the question comes up.
  // After a No the client must no longer want a connection.
  Prompts.Answers = {TUserDialogs::daNo};
  Peer->Send(ptServerShutdown);
  ASSERT_TRUE(test::WaitUntil([this] { return !Prompts.Asked.empty(); }));
  EXPECT_EQ(Prompts.Asked[0].Icon, TUserDialogs::diQuestion);
  EXPECT_EQ(Prompts.Asked[0].Caption, QStringLiteral("Завершение соединения с сервером"));
  EXPECT_FALSE(Windows->NetObj().ConnectWanted());
  EXPECT_TRUE(Prompts.Told.empty());
}

TEST_F(MainNetWindowTest, WhileWalkingTheServersStopsAskNothingAndTheClientReconnects) {
  TMainForm& form = Windows->MainForm();
  // A walk of one step, waiting for the page of the step.
  form.Maps().Apply(TPageStateChanged{.PlayerLevel = 0, .PlayerX = 3, .PlayerY = 3});
  TTrackArray route;
  // A track runs from the finish back to the start, so the player's own cell (3, 3) is appended
  // last. Two cells make one step.
  route.Append({0, 3, 4});
  route.Append({0, 3, 3});
  form.Routes().RouteWalk().Start(route, TWalkOptions{}, 200, 60000);
  ASSERT_TRUE(form.Routes().RouteWalk().Walking());
  Windows->NetObj().ReconnectSecondMs = 50;

  // Lost: told in the status bar, tried again by itself.
  Peer->Socket->abort();
  // Peer is replaced by the new connection, since the planned stop below has to be sent over it.
  Peer = Server.Accept();
  ASSERT_NE(Peer, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return Windows->NetObj().IsConnected(); }));
  EXPECT_TRUE(Prompts.Told.empty());
  EXPECT_EQ(form.statusBar()->currentMessage(),
            QStringLiteral("Внимание! Сервер был аварийно остановлен."));
  // Stopped as planned: the same, without the question.
  Peer->Send(ptServerShutdown);
  Peer = Server.Accept();
  ASSERT_NE(Peer, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return Windows->NetObj().IsConnected(); }));
  EXPECT_TRUE(Prompts.Asked.empty());
  EXPECT_TRUE(Prompts.Told.empty());
  EXPECT_EQ(form.statusBar()->currentMessage(),
            QStringLiteral("Внимание! Сервер был запланированно остановлен."));
  // Neither the loss nor the planned stop may end the walk, which is still waiting for its page.
  EXPECT_TRUE(form.Routes().RouteWalk().Walking());
}

TEST_F(MainNetWindowTest, LostConnectionIsAnErrorBoxOnTheMainWindow) {
  Peer->Socket->abort();
  // With no walk under way, the message that the walking test finds in the status bar comes as a
  // dialog.
  ASSERT_TRUE(test::WaitUntil([this] { return !Prompts.Told.empty(); }));
  EXPECT_EQ(Prompts.Told[0].Icon, TUserDialogs::diError);
  EXPECT_EQ(Prompts.Told[0].Text, QStringLiteral("Внимание! Сервер был аварийно остановлен."));
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

TEST_F(MainNetWindowTest, TheTrustedCertificatesAndTheEncryptionComeFromDataIniAndGoBack) {
  ASSERT_TRUE(Settings.WriteString("Setups", "TlsCertificate maps.example:55550", "AA:BB"));
  ASSERT_TRUE(Settings.WriteString("Setups", "UseTls", "1"));
  Windows.reset();
  // Start() is not called: the encryption switch and the certificates must already be in the
  // client once the windows are built.
  Windows = std::make_unique<TProgramWindows>(Settings, Keys, Prompts, Browser, Game,
                                              TProgramWindows::TFiles{});
  TNetObj& net = Windows->NetObj();
  EXPECT_TRUE(net.UseTls);
  const std::map<std::string, std::string> kept = {{"maps.example:55550", "AA:BB"}};
  EXPECT_EQ(net.TrustedCertificates, kept);
  // What the player trusts while the program runs is kept at once.
  emit net.certificateTrusted("10.0.0.1:55551", "CC:DD");
  // A second TIniFile on the same path reads the value from disk, so this does not pass merely
  // because Settings holds it in memory.
  EXPECT_EQ(TIniFile(Settings.Path()).ReadString("Setups", "TlsCertificate 10.0.0.1:55551", ""),
            "CC:DD");
}

}  // namespace
}  // namespace kronvel

/*
 * Runs TNetObj over loopback TCP against a server that the tests script packet by packet, and
 * checks the packets it sends and what it does to the map store, the player list, its status and
 * the window. The NetObjTest fixture joins the client to a recording door over the store, a
 * recording window and the scripted server; Connect gives a test the server's end. Client and
 * server share the test's event loop, so packets move only while WaitUntil, WaitFor, Accept or
 * Pump runs it. Expected events are waited for with a limit, whereas absent ones are checked by
 * pumping for a fixed time and then counting.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "NetTestSupport.h"
#include "TRecordingDoor.h"
#include "core/ByteOrder.h"
#include "map/MapFile.h"
#include "net/Extensions.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"
#include "settings/LanguageFiles.h"

namespace kronvel::test {
namespace {

// LabNo, X and Y are narrowed to one byte, so arguments have to stay within 0 to 255. Fields not
// set here keep their defaults, which matters where whole players are compared.
TNetPlayer Player(const char* nick, int labNo, int level, int x, int y) {
  TNetPlayer player;
  player.NetNick = nick;
  player.LabNo = static_cast<std::uint8_t>(labNo);
  player.Level = level;
  player.X = static_cast<std::uint8_t>(x);
  player.Y = static_cast<std::uint8_t>(y);
  return player;
}

// A map server as a real one behaves: it asks who the player is every
// 100 ms and answers every map request with the map as it knows it.
class TPollingServer {
 public:
  static constexpr int kPollMs = 100;

  TPollingServer(TPacketPeer& peer, const TMapStore& maps) : Peer(peer), Maps(maps) {
    // The connection ends with Timer, which is a member, so the lambda cannot run on a
    // TPollingServer that is gone.
    QObject::connect(&Timer, &QTimer::timeout, [this] { Poll(); });
    Timer.start(kPollMs);
  }
  void Stop() { Timer.stop(); }
  int Polls = 0;
  std::vector<TMapRequest> Requests;

 private:
  void Poll() {
    // Answered survives between polls, so a request is answered once however long Received grows.
    // Packets that are skipped still move it on.
    for (; Answered < Peer.Received.size(); ++Answered) {
      const TBytes& packet = Peer.Received[Answered];
      // The size check comes before ReadMapRequest so that a short packet is not read past its
      // end.
      if (packet[0] != ptGetAllMap || packet.size() < kPacketHeaderBytes + kMapRequestBytes)
        continue;
      const TMapRequest request = ReadMapRequest(packet.data() + kPacketHeaderBytes);
      Requests.push_back(request);
      Peer.Send(ptReciveAllMap,
                BuildWholeMapBody(Maps, static_cast<TMapKind>(request.Kind), request.Index));
    }
    // The question goes out after the replies, and Polls counts questions already sent. A test
    // that waits for Polls to rise by 8 therefore gives the client about 800 ms of questions to
    // react to.
    Peer.Send(ptGetPlayerInfo);
    ++Polls;
  }

  // Both are held by reference and must outlive this object. The maps are read afresh for each
  // reply, not copied at the start.
  TPacketPeer& Peer;
  const TMapStore& Maps;
  QTimer Timer;
  std::size_t Answered = 0;
};

class NetObjTest : public testing::Test {
 protected:
  // Connects the client and takes the server's side of the connection.
  TPacketPeer* Connect() {
    // Called over a standing connection, this replaces it; some tests rely on that.
    Client.ConnectServer(Server.Port(), "127.0.0.1");
    TPacketPeer* peer = Server.Accept();
    EXPECT_NE(peer, nullptr);
    // The server may accept before the client has handled its own side of the handshake, so both
    // ends are waited for.
    EXPECT_TRUE(WaitUntil([&] { return Client.IsConnected(); }));
    return peer;
  }

  // The order of declaration matters: Maps is built on *Store and Client on Maps and Window.
  // Destruction runs backwards, so the client goes before the objects it was given.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingDoor Maps{*Store};
  TRecordingWindow Window;
  TNetObj Client{Maps, Window};
  TScriptedServer Server;
};

// Identification is answered at once, while the map request follows only after kMapRequestDelayMs.
// Changing the selection later through SelectMap causes a request of its own.
TEST_F(NetObjTest, IdentifiesItselfAndAsksForTheMapOnScreenAfterAPause) {
  Client.SetOwnNick("Вася");
  Store->MapKind = mkCastle;
  Store->CastleIndex = 2;
  Store->PlayerLevel = 3;
  Store->PlayerX = 7;
  Store->PlayerY = 9;
  TPacketPeer* peer = Connect();
  EXPECT_EQ(Client.OwnPlayer.NetAddress, "127.0.0.1");
  EXPECT_TRUE(peer->Received.empty());  // nothing until the server asks

  QElapsedTimer clock;
  clock.start();
  peer->Send(ptGetPlayerInfo);
  const auto info = peer->WaitFor(ptPlayerInfo);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->size(), kNetPlayerBytes);
  const TNetPlayer sent = ReadNetPlayer(info->data());
  EXPECT_EQ(sent.NetNick, "Вася");
  EXPECT_EQ(sent.NetAddress, "127.0.0.1");
  EXPECT_EQ(sent.Level, 3);
  EXPECT_EQ(sent.X, 7);
  EXPECT_EQ(sent.Y, 9);
  EXPECT_EQ(sent.Kind, mkCastle);

  // More than 5 ticks of 20 ms means the event loop kept turning for over 100 ms. A pause made by
  // blocking the thread would leave ticks near zero.
  int ticks = 0;  // the window stays live during the pause
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  const auto request = peer->WaitFor(ptGetAllMap);
  ASSERT_TRUE(request);
  // The clock started before the question was sent, so the elapsed time covers the whole pause.
  // The 50 ms of slack allows for timer inaccuracy.
  EXPECT_GE(clock.elapsed(), TNetObj::kMapRequestDelayMs - 50);
  EXPECT_GT(ticks, 5);
  // The first byte is the kind and the last the map number: castle 2 here, forest 6 further down.
  EXPECT_EQ(*request, (TBytes{mkCastle, 3, 0, 0, 2}));

  Client.SelectMap(mkForest, 6);
  EXPECT_EQ(Store->ForestIndex, 6);
  EXPECT_EQ(Client.OwnPlayer.ForestNo, 6);
  EXPECT_EQ(peer->WaitFor(ptGetAllMap), (TBytes{mkForest, 0, 0, 0, 6}));
}

// One map of each kind as the player explored it, and what the server knows
// of the same maps: one cell both know, one each alone.
struct TExploredMap {
  TMapKind Kind;
  int Map, Level;
};
constexpr TExploredMap kExploredMaps[] = {{mkLabyrinth, 1, 4}, {mkCastle, 2, 7}, {mkForest, 5, 0}};

// Cell (3, 4) gets a different wall on each side, Top in own and Right in server, so a merge must
// show both doors. Cells (9, 9) and (12, 13) each exist on one side only and show whether a merge
// loses or misses anything.
void Explore(TMapStore& own, TMapStore& server, const TExploredMap& m) {
  TMapCell& both = own.CellAt(m.Kind, m.Map, m.Level, 3, 4);
  both.Top = wkRedDoor;
  both.WayDown = both.Known = 1;
  TMapCell& ownOnly = own.CellAt(m.Kind, m.Map, m.Level, 9, 9);
  ownOnly.Left = wkPassage;
  ownOnly.Exit = ownOnly.Known = 1;
  TMapCell& theirs = server.CellAt(m.Kind, m.Map, m.Level, 3, 4);
  theirs.Right = wkGreenDoor;
  theirs.Known = 1;
  TMapCell& theirsOnly = server.CellAt(m.Kind, m.Map, m.Level, 12, 13);
  theirsOnly.Bottom = wkIronDoor;
  theirsOnly.Trap = theirsOnly.Known = 1;
}

// Whole-map replies have to be merged into the loaded maps, not put in their place. The polls go
// on throughout, yet each map on screen may be requested only once per connection.
TEST_F(NetObjTest, PollingServerAddsItsCellsAndKeepsTheLoadedOnes) {
  auto explored = TMapStore::Create();
  auto serverMaps = TMapStore::Create();
  QTemporaryDir folder;
  for (const TExploredMap& m : kExploredMaps) {
    Explore(*explored, *serverMaps, m);
    // The cells travel through a file into Store, so the merge starts from what loading yields and
    // explored remains an untouched copy to compare with.
    const std::string file = folder.filePath(QString::number(m.Kind)).toStdString();
    ASSERT_TRUE(WriteMapFile(*explored, m.Kind, file));
    ASSERT_TRUE(LoadMapFile(*Store, m.Kind, file));
    Store->SetSelectedIndex(m.Kind, m.Map);  // as start-up restores the boxes
  }
  int repliesStored = 0;
  QObject::connect(&Client, &TNetObj::wholeMapReceived, [&] { ++repliesStored; });
  TPacketPeer* peer = Connect();
  TPollingServer server(*peer, *serverMaps);

  // The player looks at each kind in turn while the server keeps asking.
  for (const TExploredMap& m : kExploredMaps) {
    Store->MapKind = m.Kind;
    // The count is taken before the event loop runs again, so only a reply that comes after the
    // change of kind ends the wait.
    const int stored = repliesStored;
    ASSERT_TRUE(WaitUntil([&] { return repliesStored > stored; }));
    // Eight more questions give a repeated request time to turn up in server.Requests, which is
    // compared as a whole below.
    const int polls = server.Polls;
    ASSERT_TRUE(WaitUntil([&] { return server.Polls >= polls + 8; }));
  }
  std::vector<TMapRequest> onScreen;  // asked for once each
  for (const TExploredMap& m : kExploredMaps) {
    onScreen.push_back(MapRequestFor(m.Kind, m.Map));
    TMapCell both = explored->CellAt(m.Kind, m.Map, m.Level, 3, 4);
    // The expected cell is the player's own with the server's door added: Top stays wkRedDoor,
    // Right becomes wkGreenDoor, and WayDown and Known stay set.
    both.Right = wkGreenDoor;
    EXPECT_EQ(Store->CellAt(m.Kind, m.Map, m.Level, 3, 4), both) << int(m.Kind);
    EXPECT_EQ(Store->CellAt(m.Kind, m.Map, m.Level, 9, 9),
              explored->CellAt(m.Kind, m.Map, m.Level, 9, 9))
        << int(m.Kind);
    EXPECT_EQ(Store->CellAt(m.Kind, m.Map, m.Level, 12, 13),
              serverMaps->CellAt(m.Kind, m.Map, m.Level, 12, 13))
        << int(m.Kind);
  }
  EXPECT_EQ(server.Requests, onScreen);
  // The answers name the selected maps.
  const auto info = peer->WaitFor(ptPlayerInfo);
  ASSERT_TRUE(info);
  const TNetPlayer sent = ReadNetPlayer(info->data());
  EXPECT_EQ(std::tuple(sent.LabNo, sent.CastleNo, sent.ForestNo), std::tuple(1, 2, 5));

  // A map the user asks for himself is not asked for again by the polls; a
  // new connection asks afresh.
  Client.SelectMap(mkForest, 6);
  const int polls = server.Polls;
  ASSERT_TRUE(WaitUntil([&] { return server.Polls >= polls + 8; }));
  // Three maps looked at plus the one chosen by SelectMap make four requests, although eight more
  // polls have passed.
  EXPECT_EQ(server.Requests.size(), std::size(kExploredMaps) + 1);
  server.Stop();
  TPacketPeer* second = Connect();
  second->Send(ptGetPlayerInfo);
  EXPECT_EQ(second->WaitFor(ptGetAllMap), (TBytes{mkForest, 0, 0, 0, 6}));
}

// A reply is stored whichever labyrinth it names, but the door is told to show it only when that
// labyrinth is selected. Labyrinth 2 arrives first and must leave ShownCount at 0; labyrinth 0
// then raises it to 1.
TEST_F(NetObjTest, StoresWholeMapsAndShowsOnlyTheMapOnScreen) {
  TPacketPeer* peer = Connect();
  auto server = TMapStore::Create();
  server->LevelSets(mkLabyrinth)[2].Levels[5].Cells[3][4].Exit = 1;
  server->LevelSets(mkLabyrinth)[0].Levels[1].Cells[3][4].WayUp = 1;
  peer->Send(ptReciveAllMap, BuildWholeMapBody(*server, mkLabyrinth, 2));
  ASSERT_TRUE(
      WaitUntil([&] { return Store->LevelSets(mkLabyrinth)[2].Levels[5].Cells[3][4].Exit == 1; }));
  // Storing is already done here. The extra time lets a wrongly triggered redraw happen before the
  // count is checked.
  Pump(50);
  EXPECT_EQ(Maps.ShownCount(), 0);
  peer->Send(ptReciveAllMap, BuildWholeMapBody(*server, mkLabyrinth, 0));
  ASSERT_TRUE(WaitUntil([&] { return Maps.ShownCount() == 1; }));
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[0].Levels[1].Cells[3][4].WayUp, 1);
}

// The labyrinth comes from the player record in the packet, not from the local selection, so
// Anna's cell lands in labyrinth 1 while labyrinth 0 is on screen.
TEST_F(NetObjTest, CellUpdateGoesIntoThePlayersLabyrinth) {
  TPacketPeer* peer = Connect();
  Store->LabIndex = 0;
  TMapCell cell;
  cell.Top = wkIronDoor;
  cell.Known = 1;
  peer->Send(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 1, 0, 4, 4), cell));
  ASSERT_TRUE(WaitUntil([&] { return Client.NetPlayers.size() == 1; }));
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 0, 4, 4), cell);
  // A wall belongs to two cells: the top of (4, 4) is also the bottom of (4, 3), and the update
  // has to set both.
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 0, 4, 3).Bottom, wkIronDoor);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 4, 4), TMapStore::BlankCell(mkLabyrinth, 4, 4));
  EXPECT_EQ(Maps.ShownCount(), 0);

  peer->Send(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 0, 0, 4, 4), cell));
  ASSERT_TRUE(WaitUntil([&] { return Maps.ShownCount() == 1; }));
  // A second update under the same nick changes the known player and adds no second entry.
  EXPECT_EQ(Client.NetPlayers.size(), 1u);
}

TEST_F(NetObjTest, PlayerListReplacesTheKnownPlayers) {
  TPacketPeer* peer = Connect();
  Client.NetPlayers.push_back(Player("Old", 0, 0, 1, 1));
  const TNetPlayer anna = Player("Anna", 1, 2, 3, 4);
  const TNetPlayer bob = Player("Bob", 2, 3, 4, 5);
  peer->Send(ptSendPlayerList, BuildPlayerListBody({&anna, &bob}));
  // Only replacement can give a size of 2, since appending to the entry already there would give
  // 3.
  ASSERT_TRUE(WaitUntil([&] { return Client.NetPlayers.size() == 2; }));
  EXPECT_EQ(Client.NetPlayers, (std::vector<TNetPlayer>{anna, bob}));
}

// The list lives only as long as the connection that reported it, whether the user closes it or
// the server's end is aborted. The status count has to drop to 0 along with the list.
TEST_F(NetObjTest, TheReportedPlayersAreForgottenWithTheConnection) {
  const TNetPlayer anna = Player("Anna", 1, 2, 3, 4);
  for (const bool lost : {false, true}) {
    TPacketPeer* peer = Connect();
    peer->Send(ptSendPlayerList, BuildPlayerListBody({&anna}));
    ASSERT_TRUE(WaitUntil([&] { return Client.NetPlayers.size() == 1; })) << lost;
    if (lost)
      peer->Socket->abort();
    else
      Client.DisconnectServer();
    ASSERT_TRUE(WaitUntil([&] { return Client.Status().State != TServerStatus::ssConnected; }))
        << lost;
    EXPECT_TRUE(Client.NetPlayers.empty()) << lost;
    EXPECT_EQ(Client.Status().Players, 0) << lost;
  }
}

// The question is put after the connection is given up. Answering no also clears ConnectWanted, so
// no later attempt is made and just one connection is ever accepted.
TEST_F(NetObjTest, PlannedStopAnsweredNoLeavesTheClientIdle) {
  TPacketPeer* peer = Connect();
  Window.Answer = false;
  peer->Send(ptServerShutdown);
  ASSERT_TRUE(WaitUntil([&] { return !Window.Questions.empty(); }));
  EXPECT_EQ(Window.Caption, "Завершение соединения с сервером");
  EXPECT_EQ(Window.Questions[0],
            "Внимание! Сервер был запланированно остановлен.\rПовторить подключение?");
  EXPECT_FALSE(Client.ConnectWanted());
  EXPECT_FALSE(Client.IsConnected());
  Client.RequestMap(mkLabyrinth, 0);  // the sync command now sends nothing
  Pump(100);
  EXPECT_EQ(peer->Count(ptGetAllMap), 0);
  EXPECT_TRUE(Window.Errors.empty());
  EXPECT_EQ(Server.Accepted(), 1u);
}

// Answering yes connects again without showing an error, since a planned stop is not a failure.
// The new connection has to work in full, hence the question and answer over it.
TEST_F(NetObjTest, PlannedStopAnsweredYesReconnects) {
  TPacketPeer* peer = Connect();
  Window.Answer = true;
  peer->Send(ptServerShutdown);
  TPacketPeer* second = Server.Accept();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Client.IsConnected(); }));
  second->Send(ptGetPlayerInfo);
  EXPECT_TRUE(second->WaitFor(ptPlayerInfo));
  EXPECT_TRUE(Window.Errors.empty());
}

// An abort without ptServerShutdown counts as a crash: the user gets an error, not a question, and
// the wish to connect stays.
TEST_F(NetObjTest, LostConnectionShowsTheErrorOnce) {
  TPacketPeer* peer = Connect();
  peer->Socket->abort();
  ASSERT_TRUE(WaitUntil([&] { return !Window.Errors.empty(); }));
  EXPECT_EQ(Window.Errors, std::vector<QString>{"Внимание! Сервер был аварийно остановлен."});
  EXPECT_TRUE(Client.ConnectWanted());  // it tries again by itself
  EXPECT_FALSE(Client.IsConnected());
  Pump(100);
  EXPECT_EQ(Window.Errors.size(), 1u);
}

TEST_F(NetObjTest, ALostConnectionIsTriedAgainAfterAPause) {
  // Shortens each second of the reconnect countdown to 100 ms; the status still reports whole
  // seconds.
  Client.ReconnectSecondMs = 100;
  TPacketPeer* peer = Connect();
  std::vector<int> waits;
  QObject::connect(&Client, &TNetObj::statusChanged,
                   [&] { waits.push_back(Client.Status().ReconnectSeconds); });
  peer->Socket->abort();
  TPacketPeer* again = Server.Accept();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Client.IsConnected(); }));
  EXPECT_EQ(Client.Status().State, TServerStatus::ssConnected);
  EXPECT_EQ(Client.Status().ReconnectSeconds, 0);
  EXPECT_NE(std::find(waits.begin(), waits.end(), 1), waits.end());
  EXPECT_EQ(Window.Errors.size(), 1u);
  again->Send(ptGetPlayerInfo);
  EXPECT_TRUE(again->WaitFor(ptPlayerInfo));
  // Given up by the user, it waits for nothing.
  again->Socket->abort();
  ASSERT_TRUE(WaitUntil([&] { return Client.Status().ReconnectSeconds > 0; }));
  Client.DisconnectServer();
  // 300 ms are three of the shortened seconds, longer than the first wait of one, so an attempt
  // that was still pending would have been accepted by now.
  Pump(300);
  EXPECT_EQ(Server.Accepted(), 2u);
  EXPECT_EQ(Client.Status().State, TServerStatus::ssNotSet);
}

// A plain QTcpServer is used because the test must close it, have attempts refused, and then
// listen on the same port again.
TEST_F(NetObjTest, EveryFailedAttemptWaitsTwiceAsLongUpToAMinute) {
  // The first seven waits add up to 1+2+4+8+16+32+60 = 123 seconds, which at 2 ms each take about
  // a quarter of a second plus the attempts themselves.
  Client.ReconnectSecondMs = 2;
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  const quint16 port = listener.serverPort();
  Client.ConnectServer(port, "127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return listener.hasPendingConnections(); }));
  QTcpSocket* first = listener.nextPendingConnection();
  ASSERT_TRUE(WaitUntil([&] { return Client.IsConnected(); }));
  // Closing comes before first->abort(), otherwise the first new attempt might still be taken.
  listener.close();  // the server is gone: every attempt is refused
  std::vector<int> waits;
  int before = 0;
  QObject::connect(&Client, &TNetObj::statusChanged, [&] {
    // Only a step from zero to a positive value counts as a new wait, so a countdown is noted once
    // by its starting value. Values 0, 2, 1, 0, 4 give 2 and 4.
    const int seconds = std::exchange(before, Client.Status().ReconnectSeconds);
    if (before > 0 && seconds == 0)
      waits.push_back(before);  // a new wait begins
  });
  first->abort();
  ASSERT_TRUE(WaitUntil([&] { return waits.size() >= 8; }, 30000)) << testing::PrintToString(waits);
  EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60}));
  EXPECT_EQ(Window.Errors.size(), 1u);  // the loss is told once
  // Back, the server takes the next attempt, and a later loss waits from
  // the first pause again.
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, port));
  ASSERT_TRUE(WaitUntil([&] { return listener.hasPendingConnections(); }, 30000));
  QTcpSocket* second = listener.nextPendingConnection();
  ASSERT_TRUE(WaitUntil([&] { return Client.IsConnected(); }));
  // Emptied after the client has connected, so the first entry now belongs to the loss that
  // follows.
  waits.clear();
  second->abort();
  ASSERT_TRUE(WaitUntil([&] { return !waits.empty(); }));
  EXPECT_EQ(waits.front(), 1);
  Client.DisconnectServer();
}

TEST_F(NetObjTest, MessagesComeFromTheLanguageLoaded) {
  LangTable() = {{"MAINFORM.SERVERCRASHED", "The server stopped."},
                 {"MAINFORM.SERVERSTOPCAPTION", "Server"}};
  TPacketPeer* peer = Connect();
  peer->Socket->abort();
  ASSERT_TRUE(WaitUntil([&] { return !Window.Errors.empty(); }));
  // The table is shared by the whole process, and other tests here expect the built-in Russian
  // texts, so it is emptied again.
  LangTable().clear();
  EXPECT_EQ(Window.Errors, std::vector<QString>{"The server stopped."});
}

// Neither a disconnect followed by a connect, nor a connect over a standing connection, may be
// taken for a crash. The close of the old socket arrives late, which is why the test waits for it
// before looking for errors.
TEST_F(NetObjTest, ApplyingSettingsTwiceReconnectsSilently) {
  TPacketPeer* first = Connect();
  Client.DisconnectServer();
  TPacketPeer* second = Connect();
  ASSERT_TRUE(WaitUntil([&] { return first->Socket->state() != QAbstractSocket::ConnectedState; }));
  Pump(100);
  EXPECT_TRUE(Window.Errors.empty());
  second->Send(ptGetPlayerInfo);
  EXPECT_TRUE(second->WaitFor(ptPlayerInfo));

  TPacketPeer* third = Connect();  // a request over a standing connection
  third->Send(ptGetPlayerInfo);
  EXPECT_TRUE(third->WaitFor(ptPlayerInfo));
  Pump(100);
  EXPECT_TRUE(Window.Errors.empty());
}

// A port is bound and released so that nothing listens on it. A connection that never stood is not
// reported in the window, unlike a lost one, but the client still wants to connect.
TEST_F(NetObjTest, RefusedConnectionIsSilentAndSendsNothing) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  int failures = 0;
  QObject::connect(&Client, &TNetObj::socketFailed, [&] { ++failures; });
  Client.ConnectServer(port, "127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return failures > 0; }));
  Pump(50);
  EXPECT_TRUE(Client.ConnectWanted());
  EXPECT_FALSE(Client.IsConnected());
  EXPECT_TRUE(Window.Errors.empty());
  Client.RequestMap(mkLabyrinth, 0);  // skipped without a connection
}

TEST_F(NetObjTest, StatusFollowsTheConnectionFromNotSetToLost) {
  EXPECT_EQ(Client.Status().State, TServerStatus::ssNotSet);
  std::vector<TServerStatus::TState> seen;
  // Connected before Connect() so that ssConnecting, the first change, is seen too.
  QObject::connect(&Client, &TNetObj::statusChanged,
                   [&] { seen.push_back(Client.Status().State); });
  TPacketPeer* peer = Connect();
  EXPECT_EQ(Client.Status().Address, QStringLiteral("127.0.0.1:%1").arg(Server.Port()));
  const TNetPlayer anna = Player("Anna", 1, 2, 3, 4);
  const TNetPlayer bob = Player("Bob", 2, 3, 4, 5);
  peer->Send(ptSendPlayerList, BuildPlayerListBody({&anna, &bob}));
  ASSERT_TRUE(WaitUntil([&] { return Client.Status().Players == 2; }));
  EXPECT_EQ(Client.Status().State, TServerStatus::ssConnected);
  peer->Socket->abort();
  ASSERT_TRUE(WaitUntil([&] { return Client.Status().State == TServerStatus::ssLost; }));
  EXPECT_FALSE(Client.Status().Reason.isEmpty());
  EXPECT_EQ(seen.front(), TServerStatus::ssConnecting);
  EXPECT_EQ(seen.back(), TServerStatus::ssLost);
  Client.ConnectServer(Server.Port(), "127.0.0.1");
  // The event loop does not run between these two calls, so an attempt still under way is dropped
  // as well.
  Client.DisconnectServer();
  EXPECT_EQ(Client.Status().State, TServerStatus::ssNotSet);
}

TEST_F(NetObjTest, RefusedAttemptIsToldAsFailedWithTheReason) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  Client.ConnectServer(port, "127.0.0.1");
  // The refusal can only arrive through the event loop, so the state just after the call is still
  // ssConnecting.
  EXPECT_EQ(Client.Status().State, TServerStatus::ssConnecting);
  ASSERT_TRUE(WaitUntil([&] { return Client.Status().State == TServerStatus::ssFailed; }));
  EXPECT_FALSE(Client.Status().Reason.isEmpty());
  EXPECT_TRUE(Window.Errors.empty());
}

TEST_F(NetObjTest, ConnectsToAHostNameLookedUpWithoutWaiting) {
  Client.ConnectServer(Server.Port(), "localhost");
  // The call comes back at once; the name is looked up in the event loop.
  EXPECT_EQ(Client.Status().State, TServerStatus::ssConnecting);
  EXPECT_EQ(Client.Status().Address, QStringLiteral("localhost:%1").arg(Server.Port()));
  TPacketPeer* peer = Server.Accept();
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Client.IsConnected(); }));
  EXPECT_EQ(Client.Status().State, TServerStatus::ssConnected);
  // The address in the player record is the numeric one of the connection, not the name that was
  // typed, whereas Status().Address keeps the name.
  EXPECT_EQ(Client.OwnPlayer.NetAddress, "127.0.0.1");
  peer->Send(ptGetPlayerInfo);
  EXPECT_TRUE(peer->WaitFor(ptPlayerInfo));
}

TEST_F(NetObjTest, AHostNameThatCannotConnectIsToldAsFailed) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  Client.ConnectServer(port, "localhost");
  ASSERT_TRUE(WaitUntil([&] { return Client.Status().State == TServerStatus::ssFailed; }));
  EXPECT_FALSE(Client.Status().Reason.isEmpty());
  // What is neither a host name nor an address is not tried at all.
  Client.ConnectServer(Server.Port(), "bad host");
  // This refusal is immediate: the status is read without running the event loop, and the reason
  // quotes the name. The listening server then confirms that no connection came.
  EXPECT_EQ(Client.Status().State, TServerStatus::ssFailed);
  EXPECT_TRUE(Client.Status().Reason.contains(QStringLiteral("bad host")));
  Pump(50);
  EXPECT_EQ(Server.Accepted(), 0);
  EXPECT_TRUE(Window.Errors.empty());
}

// Ports 1 and 65535 are the ends of the valid range; 0, -1 and 65536 lie just outside or below it.
// A port that is not tried fails during the call itself, with the address and port in the reason.
TEST_F(NetObjTest, APortOutsideTheRangeIsNotTried) {
  struct TRow {
    int Port;
    bool Tried;
  };
  for (const TRow& row :
       {TRow{-1, false}, TRow{0, false}, TRow{1, true}, TRow{65535, true}, TRow{65536, false}}) {
    SCOPED_TRACE(row.Port);
    Client.ConnectServer(row.Port, "127.0.0.1");
    const TServerStatus status = Client.Status();
    EXPECT_EQ(status.State, row.Tried ? TServerStatus::ssConnecting : TServerStatus::ssFailed);
    EXPECT_EQ(status.Reason.contains(QStringLiteral("127.0.0.1:%1").arg(row.Port)), !row.Tried)
        << status.Reason.toStdString();
    // Ends the attempt before the event loop runs, so the outcome on ports 1 and 65535 plays no
    // part.
    Client.DisconnectServer();
  }
  Pump(50);
  EXPECT_EQ(Server.Accepted(), 0);
}

// ShareCell takes level, x and y; the map and the cell contents come from the store as they stand
// at the call. The cell must therefore be written before it is shared.
TEST_F(NetObjTest, SharesTheCellsThePageReaderWrites) {
  TPacketPeer* peer = Connect();
  Store->LabIndex = 3;
  TMapCell& cell = Store->CellAt(mkLabyrinth, 3, 2, 5, 6);
  cell.Left = wkWhiteDoor;
  cell.Known = 1;
  Client.ShareCell(2, 5, 6);
  const auto update = peer->WaitFor(ptUpdateCell);
  ASSERT_TRUE(update);
  ASSERT_EQ(update->size(), kUpdateCellBytes);
  const TNetPlayer sent = ReadNetPlayer(update->data());
  // In this packet the player record names the place of the cell, 2, 5, 6 in labyrinth 3, and the
  // packed cell follows it as a 32-bit little-endian number.
  EXPECT_EQ(sent.LabNo, 3);
  EXPECT_EQ(sent.Level, 2);
  EXPECT_EQ(sent.X, 5);
  EXPECT_EQ(sent.Y, 6);
  EXPECT_EQ(UnpackCell(ReadUInt32LE(update->data() + kNetPlayerBytes)), cell);

  Client.ShareCells = false;
  Client.ShareCell(2, 5, 6);
  Client.ShareCells = true;
  // This server has announced no extensions, so a castle cell is dropped, not sent as
  // ptUpdateCell, which could not name a castle.
  Store->MapKind = mkCastle;
  Client.ShareCell(2, 5, 6);
  Pump(100);
  EXPECT_EQ(peer->Count(ptUpdateCell), 1);
}

TEST_F(NetObjTest, SharesCastleAndForestCellsNamingTheirPlace) {
  TPacketPeer* peer = Connect();
  peer->Send(ptExtensions, BuildExtensionsBody(exMapCells));
  // The answer also shows that the client has handled the announcement, so the cells shared next
  // may use the extension.
  ASSERT_EQ(peer->WaitFor(ptExtensions), BuildExtensionsBody(kOwnExtensions));
  Store->MapKind = mkCastle;
  Store->CastleIndex = 1;
  TMapCell& castleCell = Store->CellAt(mkCastle, 1, 9, 40, 2);
  castleCell.Flag = 1;
  castleCell.Known = 1;
  Client.ShareCell(9, 40, 2);
  auto sent = peer->WaitFor(ptUpdateMapCell);
  ASSERT_TRUE(sent);
  const auto castle = ReadMapCellUpdate(sent->data(), sent->size());
  ASSERT_TRUE(castle);
  EXPECT_EQ(*castle, (TMapCellUpdate{mkCastle, 1, 9, 40, 2, castleCell}));

  Store->MapKind = mkForest;
  Store->ForestIndex = 6;
  Store->CellAt(mkForest, 6, 0, 100, 99).Exit = 1;
  Client.ShareCells = false;
  Client.ShareCell(0, 100, 99);
  Client.ShareCells = true;
  Client.ShareCell(0, 101, 99);  // outside the forest
  Client.ShareCell(0, 100, 99);
  // Count includes the castle packet already returned by WaitFor, so 2 means one more: neither the
  // call with sharing off nor the one outside the forest sent anything.
  ASSERT_TRUE(WaitUntil([&] { return peer->Count(ptUpdateMapCell) == 2; }));
  // Received keeps packets with their header, while WaitFor returns the body alone, so the header
  // is skipped here.
  const auto forest = ReadMapCellUpdate(peer->Received.back().data() + kPacketHeaderBytes,
                                        peer->Received.back().size() - kPacketHeaderBytes);
  ASSERT_TRUE(forest);
  EXPECT_EQ(forest->Kind, mkForest);
  EXPECT_EQ(forest->Index, 6);
  EXPECT_EQ(forest->Cell.Exit, 1);
  Pump(100);
  EXPECT_EQ(peer->Count(ptUpdateMapCell), 2);
  EXPECT_EQ(peer->Count(ptUpdateCell), 0);
}

// What the server of a connection tells it takes, and what the client then
// sends: its own extensions once, castle cells as ptUpdateMapCell only to a
// server that takes them.
TEST_F(NetObjTest, SendsAnExtensionOnlyToAServerThatToldItTakesIt) {
  struct TRow {
    const char* Name;
    std::vector<TBytes> Told;
    bool MapCells;
  };
  const TBytes later = {exMapCells | 0x80, 0, 0, 0, 7};  // a later server: more bits, more bytes
  const std::vector<TRow> rows = {
      {"the earlier protocol", {}, false},
      {"nothing it takes", {BuildExtensionsBody(0)}, false},
      {"map cells", {BuildExtensionsBody(exMapCells)}, true},
      {"map cells, told twice", {BuildExtensionsBody(exMapCells), later}, true},
  };
  Store->MapKind = mkCastle;
  Store->CellAt(mkCastle, 0, 1, 2, 3).Known = 1;
  for (const TRow& row : rows) {
    TPacketPeer* peer = Connect();
    for (const TBytes& told : row.Told)
      peer->Send(ptExtensions, told);
    peer->Send(ptGetPlayerInfo);
    // TCP keeps the order, so an answer to this question means that the announcements sent before
    // it have been handled.
    ASSERT_TRUE(peer->WaitFor(ptPlayerInfo)) << row.Name;
    ASSERT_TRUE(peer->WaitFor(ptGetAllMap)) << row.Name;
    Client.ShareCell(1, 2, 3);
    // The labyrinth cell, sent as ptUpdateCell in each row, serves as a marker. Once it arrives, a
    // castle packet sent before it would have arrived too, so the count below is final without a
    // timed wait.
    Store->MapKind = mkLabyrinth;
    Client.ShareCell(1, 2, 3);
    Store->MapKind = mkCastle;
    ASSERT_TRUE(peer->WaitFor(ptUpdateCell)) << row.Name;
    EXPECT_EQ(peer->Count(ptExtensions), row.Told.empty() ? 0 : 1) << row.Name;
    EXPECT_EQ(peer->Count(ptUpdateMapCell), row.MapCells ? 1 : 0) << row.Name;
    for (const TBytes& packet : peer->Received) {
      // Towards a server that announced nothing, no packet type above ptUnknown may go out.
      EXPECT_TRUE(packet[0] <= ptUnknown || !row.Told.empty()) << row.Name;
      if (packet[0] == ptExtensions) {
        EXPECT_EQ(TBytes(packet.begin() + kPacketHeaderBytes, packet.end()),
                  BuildExtensionsBody(kOwnExtensions));
      }
    }
    Client.DisconnectServer();
  }
}

// When a whole map arrives, the client compares it with its own and queues the known cells the
// server lacks. They go out only if sharing is on and the server has announced map cells, a few
// per tick.
TEST_F(NetObjTest, AfterAWholeMapSendsTheCellsTheServerLacksAtAPace) {
  struct TRow {
    const char* Name;
    bool Told;
    bool Share;
    int Sent;
  };
  constexpr int kLacking = 12;
  const TRow rows[] = {{"shares, server takes them", true, true, kLacking},
                       {"shares nothing", true, false, 0},
                       {"the earlier protocol", false, true, 0}};
  auto serverMaps = TMapStore::Create();
  Store->LabIndex = 1;
  for (int x = 1; x <= kLacking + 1; ++x) {
    TMapCell& cell = Store->CellAt(mkLabyrinth, 1, 2, x, 5);
    cell.Known = 1;
    // Walls and passages alternate, so a cell sent with its neighbour's contents would fail the
    // comparison.
    cell.Top = x % 2 ? wkWall : wkPassage;
  }
  serverMaps->CellAt(mkLabyrinth, 1, 2, kLacking + 1, 5) =
      Store->CellAt(mkLabyrinth, 1, 2, kLacking + 1, 5);  // the server knows this one
  for (const TRow& row : rows) {
    Client.ShareCells = row.Share;
    TPacketPeer* peer = Connect();
    if (row.Told) {
      peer->Send(ptExtensions, BuildExtensionsBody(exMapCells));
      ASSERT_TRUE(peer->WaitFor(ptExtensions)) << row.Name;
    }
    peer->Send(ptReciveAllMap, BuildWholeMapBody(*serverMaps, mkLabyrinth, 1));
    std::vector<qint64> arrived;
    QElapsedTimer clock;
    clock.start();
    // The result is not checked: rows that expect nothing use up the full second, and the count
    // after it decides.
    WaitUntil(
        [&] {
          // Several packets may come in between two checks, and each gets an entry with the time
          // of this check.
          while (arrived.size() < static_cast<std::size_t>(peer->Count(ptUpdateMapCell)))
            arrived.push_back(clock.elapsed());
          return arrived.size() == kLacking;
        },
        row.Sent ? 10000 : 1000);
    // Two more ticks give surplus cells, such as the thirteenth that the server already knows,
    // time to appear.
    Pump(2 * TNetObj::kUploadTickMs);
    ASSERT_EQ(peer->Count(ptUpdateMapCell), row.Sent) << row.Name;
    int x = 1;
    for (const TBytes& packet : peer->Received) {
      if (packet[0] != ptUpdateMapCell)
        continue;
      const auto sent =
          ReadMapCellUpdate(packet.data() + kPacketHeaderBytes, packet.size() - kPacketHeaderBytes);
      ASSERT_TRUE(sent);
      EXPECT_EQ(*sent,
                (TMapCellUpdate{mkLabyrinth, 1, 2, x, 5, Store->CellAt(mkLabyrinth, 1, 2, x, 5)}));
      ++x;
    }
    if (row.Sent) {  // a tick's cells at a time, not all at once
      // If a tick carried 4 cells, 12 would need three ticks, so first and last would lie at least
      // two intervals apart, less 50 ms of slack.
      const int perTick = TNetObj::kUploadCellsPerSecond * TNetObj::kUploadTickMs / 1000;
      EXPECT_GE(arrived.back() - arrived.front(),
                (kLacking / perTick - 1) * TNetObj::kUploadTickMs - 50);
      EXPECT_EQ(Client.UploadsPending(), 0u);
    }
    Client.DisconnectServer();
  }
}

// With 197 bytes outstanding, a receive buffer kept across connections would swallow the new
// server's question as the rest of the old frame, and no answer would come.
TEST_F(NetObjTest, CutFrameIsNotContinuedByTheNextConnection) {
  TPacketPeer* peer = Connect();
  peer->SendRaw({200, 0, 0, 0, 1, 2, 3});  // a frame of 200 bytes, cut after 3
  // Lets the client read the partial frame before it disconnects; otherwise nothing would be left
  // over to test.
  Pump(50);
  Client.DisconnectServer();
  TPacketPeer* second = Connect();
  second->Send(ptGetPlayerInfo);
  EXPECT_TRUE(second->WaitFor(ptPlayerInfo));
}

TEST_F(NetObjTest, OversizedFrameEndsTheConnection) {
  TPacketPeer* peer = Connect();
  // The length bytes, lowest first, give 0x00010001 = 65537. Only four more bytes follow, so the
  // client has to give up on the length alone, without waiting for the frame to fill.
  peer->SendRaw({0x01, 0x00, 0x01, 0x00, 0, 0, 0, 0});
  ASSERT_TRUE(WaitUntil([&] { return Client.Status().State == TServerStatus::ssLost; }));
  EXPECT_EQ(Window.Errors.size(), 1u);
}

}  // namespace
}  // namespace kronvel::test

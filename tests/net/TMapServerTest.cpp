/*
 * These tests run a real TMapServer on the loopback interface, with TNetObj clients and raw
 * sockets in the same process. A client writes a cell into its own store and calls ShareCell. The
 * server keeps the cell and passes it on, and the test polls another store with WaitUntil until
 * the cell shows up. Things that must not happen get a fixed Pump instead, because there is no
 * event to wait for. The server, clients and sockets advance while the event loop runs, so every
 * wait has to go through these helpers and never block the thread.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "NetTestSupport.h"
#include "TMapServer.h"
#include "map/CellBlock.h"
#include "map/MapFile.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

// A player: a client with its own store and window.
struct TPlayer {
  // The member initialisers below have already built the store, window and client when this body
  // runs. The map is chosen here, before Join connects the client.
  explicit TPlayer(const char* nick, int labIndex) {
    Store->LabIndex = labIndex;
    Client.SetOwnNick(nick);
    Client.SelectMap(mkLabyrinth, labIndex);
  }
  // Client is built from Store and Window, so it must stay below them: members are initialised in
  // the order of declaration and destroyed in reverse.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TNetObj Client{*Store, Window};
};

// Each test changes Options if it needs to, calls Start, then Join for each player. Options are
// handed over when the server is constructed, so later changes to the fixture's copy come too late
// for that server.
class MapServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so tests can run side by side. Join asks the server
    // which port it got.
    Options.Port = 0;
    Options.DataFolder = Data.path();
    Options.PollIntervalMs = 200;
  }
  void Start() {
    // The new server is constructed before the assignment destroys an old one. A test that
    // restarts the server therefore resets the pointer first, so that two servers never share the
    // folder.
    Server = std::make_unique<TMapServer>(Options);
    ASSERT_TRUE(Server->Start());
  }
  void Join(TPlayer& player) {
    player.Client.ConnectServer(Server->Port(), "127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return player.Client.IsConnected(); }));
  }

  // Declared before Server and so destroyed after it: the folder outlives the server that uses it.
  QTemporaryDir Data;
  TMapServerOptions Options;
  std::unique_ptr<TMapServer> Server;
};

TEST_F(MapServerTest, PlayersShareCellsAndListsThroughTheServer) {
  Start();
  TPlayer anna("Anna", 1), bob("Bob", 1), carl("Carl", 2);
  for (TPlayer* player : {&anna, &bob, &carl})
    Join(*player);
  // A client's list holds the others and not itself, so three players make 2. Carl counts although
  // he is in another labyrinth: lists cover the whole server, cells only one map.
  ASSERT_TRUE(WaitUntil([&] { return bob.Client.NetPlayers.size() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 2; }));

  // The arguments are kind, map, level, x and y: labyrinth 1, level 4, cell (8, 9).
  TMapCell& found = anna.Store->CellAt(mkLabyrinth, 1, 4, 8, 9);
  found.Right = wkRedDoor;
  found.WayDown = 1;
  found.Known = 1;
  anna.Client.ShareCell(4, 8, 9);
  ASSERT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkLabyrinth, 1, 4, 8, 9).WayDown == 1; }));
  // A wall belongs to both cells it divides. The right side of (8, 9) is the left side of (9, 9),
  // so one shared cell must change its neighbour as well.
  EXPECT_EQ(bob.Store->CellAt(mkLabyrinth, 1, 4, 9, 9).Left, wkRedDoor);
  // An update that should not come cannot be waited for, so the loop runs for 100 ms to let a
  // wrong delivery show itself.
  Pump(100);
  EXPECT_EQ(carl.Store->CellAt(mkLabyrinth, 1, 4, 8, 9), TMapStore::BlankCell(mkLabyrinth, 8, 9));

  // Carl moves to labyrinth 1 and synchronises: he gets what Anna found.
  carl.Client.SelectMap(mkLabyrinth, 1);
  ASSERT_TRUE(WaitUntil([&] { return carl.Store->CellAt(mkLabyrinth, 1, 4, 8, 9).WayDown == 1; }));
  EXPECT_EQ(carl.Store->CellAt(mkLabyrinth, 1, 4, 8, 9).Right, wkRedDoor);
}

TEST_F(MapServerTest, MisbehavingClientIsDroppedAndTheOthersGoOn) {
  Start();
  TPlayer anna("Anna", 0), bob("Bob", 0);
  Join(anna);
  Join(bob);
  ASSERT_TRUE(WaitUntil([&] { return bob.Client.NetPlayers.size() == 1; }));
  std::vector<QString> drops;
  QObject::connect(Server.get(), &TMapServer::clientDropped,
                   [&](quint64, const QString& reason) { drops.push_back(reason); });

  // A frame starts with its length in four bytes, low byte first: 00 00 10 00 is 0x100000 =
  // 1,048,576, and 3 0 0 0 announces just the three bytes that follow it.
  const std::vector<TBytes> misdeeds = {
      {0x00, 0x00, 0x10, 0x00},                      // announces a megabyte
      {3, 0, 0, 0, 1, 2, 3},                         // shorter than a header
      BuildFrame(TBytes(8 + 56, 0).data(), 8 + 56),  // type 0 with a lying length
  };
  for (const TBytes& misdeed : misdeeds) {
    QTcpSocket rogue;
    rogue.connectToHost(QHostAddress::LocalHost, Server->Port());
    ASSERT_TRUE(WaitUntil([&] { return rogue.state() == QAbstractSocket::ConnectedState; }));
    TBytes stream = misdeed;
    // A cell update after the fault must not reach the maps.
    TNetPlayer eve;
    eve.NetNick = "Eve";
    // The update is aimed at cell (3, 3), which is looked up in the server's store after the loop.
    eve.X = eve.Y = 3;
    TMapCell cell;
    cell.Known = 1;
    const TBytes update = BuildUpdateCellBody(eve, cell);
    const TBytes packet = BuildPacket(ptUpdateCell, update.data(), update.size());
    const TBytes frame = BuildFrame(packet.data(), packet.size());
    stream.insert(stream.end(), frame.begin(), frame.end());
    // Fault and update leave in one write, so the update may already have arrived when the server
    // meets the fault. That is the case in which it could slip through.
    rogue.write(reinterpret_cast<const char*>(stream.data()), static_cast<qint64>(stream.size()));
    ASSERT_TRUE(WaitUntil([&] { return rogue.state() == QAbstractSocket::UnconnectedState; }));
  }
  // One drop for each misdeed, three in all. Anna or Bob being dropped too would raise the number.
  EXPECT_EQ(drops.size(), misdeeds.size());
  EXPECT_EQ(Server->Store().CellAt(mkLabyrinth, 0, 0, 3, 3).Known, 0);

  TMapCell& found = anna.Store->CellAt(mkLabyrinth, 0, 0, 2, 2);
  found.Known = 1;
  anna.Client.ShareCell(0, 2, 2);
  EXPECT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkLabyrinth, 0, 0, 2, 2).Known == 1; }));
  EXPECT_TRUE(anna.Window.Errors.empty());
  EXPECT_TRUE(bob.Window.Errors.empty());
}

TEST_F(MapServerTest, ShutdownTellsEveryoneAndSavesTheMaps) {
  Start();
  TPlayer anna("Anna", 2), bob("Bob", 2);
  Join(anna);
  Join(bob);
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 1; }));
  anna.Store->CellAt(mkLabyrinth, 2, 9, 30, 30).Exit = 1;
  anna.Client.ShareCell(9, 30, 30);
  // The server must hold the cell before Shutdown is called. Otherwise the update could still be
  // on its way and the saved map would lack it.
  ASSERT_TRUE(
      WaitUntil([&] { return Server->Store().CellAt(mkLabyrinth, 2, 9, 30, 30).Exit == 1; }));

  bool finished = false;
  // Connected before Shutdown, so the signal is caught even if it is emitted inside that call.
  QObject::connect(Server.get(), &TMapServer::finished, [&] { finished = true; });
  Server->Shutdown();
  ASSERT_TRUE(WaitUntil([&] { return finished; }));
  // Each client reports the shutdown as one question to its window, not as an error.
  EXPECT_TRUE(WaitUntil(
      [&] { return anna.Window.Questions.size() == 1 && bob.Window.Questions.size() == 1; }));
  EXPECT_TRUE(anna.Window.Errors.empty());

  // A new server starts from the saved maps.
  Server.reset();
  Start();
  EXPECT_EQ(Server->Store().CellAt(mkLabyrinth, 2, 9, 30, 30).Exit, 1);
}

TEST_F(MapServerTest, CastleCellsReachThePlayersOfTheSameCastleOnly) {
  Start();
  // The constructor of TPlayer has selected a labyrinth, so both the store and the client are
  // switched to the castle before Join.
  auto castlePlayer = [](TPlayer& player, int castle) {
    player.Store->MapKind = mkCastle;
    player.Client.SelectMap(mkCastle, castle);
  };
  TPlayer anna("Anna", 0), bob("Bob", 0), carl("Carl", 0);
  castlePlayer(anna, 2);
  castlePlayer(bob, 2);
  castlePlayer(carl, 1);
  for (TPlayer* player : {&anna, &bob, &carl})
    Join(*player);
  // An earlier program in castle 2: it answers as itself and asks for maps.
  QTcpSocket oldSocket;
  TPacketPeer old(&oldSocket);
  oldSocket.connectToHost(QHostAddress::LocalHost, Server->Port());
  // The server speaks first. The record below is the answer to this request.
  ASSERT_TRUE(old.WaitFor(ptGetPlayerInfo));
  TNetPlayer oldPlayer;
  oldPlayer.NetNick = "Old";
  oldPlayer.Kind = mkCastle;
  oldPlayer.CastleNo = 2;
  // WriteNetPlayer gets a bare pointer, so the buffer must have its full size beforehand.
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), oldPlayer);
  old.Send(ptPlayerInfo, record);
  ASSERT_TRUE(WaitUntil([&] { return bob.Client.NetPlayers.size() == 3; }));
  ASSERT_TRUE(WaitUntil([&] { return carl.Client.NetPlayers.size() == 3; }));

  // Bob and Carl have walked their castles too.
  bob.Store->CellAt(mkCastle, 2, 0, 1, 1).Known = 1;
  bob.Client.ShareCell(0, 1, 1);
  carl.Store->CellAt(mkCastle, 1, 0, 1, 1).Known = 1;
  carl.Client.ShareCell(0, 1, 1);
  ASSERT_TRUE(WaitUntil([&] { return Server->Store().CellAt(mkCastle, 1, 0, 1, 1).Known == 1; }));

  TMapCell& found = anna.Store->CellAt(mkCastle, 2, 5, 20, 21);
  found.Flag = 1;
  found.Bottom = wkIronDoor;
  found.Known = 1;
  anna.Client.ShareCell(5, 20, 21);
  ASSERT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkCastle, 2, 5, 20, 21).Flag == 1; }));
  // The same rule as for left and right: the bottom of (20, 21) is the top of (20, 22).
  EXPECT_EQ(bob.Store->CellAt(mkCastle, 2, 5, 20, 22).Top, wkIronDoor);
  Pump(100);
  // Two ways to go wrong are checked: the cell stored under its own castle 2, and the cell stored
  // under Carl's castle 1.
  EXPECT_EQ(carl.Store->CellAt(mkCastle, 2, 5, 20, 21), TMapStore::BlankCell(mkCastle, 20, 21));
  EXPECT_EQ(carl.Store->CellAt(mkCastle, 1, 5, 20, 21), TMapStore::BlankCell(mkCastle, 20, 21));
  // The first byte of a packet is its type, and types are numbered in order. A value above
  // ptServerShutdown would be one that the earlier program cannot read.
  for (const TBytes& packet : old.Received)
    EXPECT_LE(packet[0], ptServerShutdown);  // only what the earlier program knows

  // What the server learned comes back in whole castles, also to the earlier program.
  TBytes request(kMapRequestBytes);
  WriteMapRequest(request.data(), MapRequestFor(mkCastle, 2));
  old.Send(ptGetAllMap, request);
  // WaitFor returns the body without the packet header, which is the form ApplyWholeMap takes.
  const std::optional<TBytes> reply = old.WaitFor(ptReciveAllMap);
  ASSERT_TRUE(reply);
  auto fetched = TMapStore::Create();
  ApplyWholeMap(*fetched, reply->data(), reply->size());
  EXPECT_EQ(fetched->CellAt(mkCastle, 2, 5, 20, 21).Flag, 1);

  // And they are saved with the castles.
  ASSERT_TRUE(Server->SaveMaps());
  auto saved = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*saved, mkCastle,
                          Data.filePath(TMapServer::MapFileName(mkCastle)).toStdString()));
  EXPECT_EQ(saved->CellAt(mkCastle, 2, 5, 20, 21).Bottom, wkIronDoor);
}

TEST_F(MapServerTest, FetchWritesTheServersMap) {
  // The map file has to be in the folder before Start, because the server reads the saved maps
  // when it starts.
  auto seeded = TMapStore::Create();
  seeded->ForestCells[5].Cells[49][59].Flag = 1;
  ASSERT_TRUE(WriteMapFile(*seeded, mkForest,
                           (Data.path() + "/" + TMapServer::MapFileName(mkForest)).toStdString()));
  Start();
  const QString out = Data.filePath("fetched.qrx");
  QProcess fetch;
  fetch.start(KRONVEL_MAPTOOL,
              {"fetch", "--server", QStringLiteral("127.0.0.1:%1").arg(Server->Port()), "--kind",
               "forest", "--map", "5", "-o", out});
  // The tool is a separate process, but its server lives in this one. WaitUntil keeps the event
  // loop running so that the server can answer, where a blocking wait for the process would hold
  // it up.
  ASSERT_TRUE(WaitUntil([&] { return fetch.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(fetch.exitCode(), 0) << fetch.readAllStandardError().toStdString();
  auto fetched = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*fetched, mkForest, out.toStdString()));
  EXPECT_EQ(fetched->ForestCells[5].Cells[49][59].Flag, 1);
  // The flag has been checked. Clearing it on both sides makes the seeded store blank again, so
  // the comparison below shows that nothing else was set in the fetched one.
  seeded->ForestCells[5].Cells[49][59].Flag = 0;
  fetched->ForestCells[5].Cells[49][59].Flag = 0;
  TBytes got, want;  // everything else is the server's too: blank
  AppendCellBlock(got, *fetched, mkForest);
  AppendCellBlock(want, *seeded, mkForest);
  EXPECT_EQ(got, want);

  // A server that never answers: the fetch gives up with the reason.
  QTcpServer silent;
  // The tool can connect to this socket, but nothing is ever written back, so its limit of one
  // second has to end the fetch.
  silent.listen(QHostAddress::LocalHost, 0);
  QProcess waiting;
  waiting.start(KRONVEL_MAPTOOL,
                {"fetch", "--server", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                 "--kind", "lab", "--map", "0", "--timeout", "1", "-o", out + "2"});
  ASSERT_TRUE(WaitUntil([&] { return waiting.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(waiting.exitCode(), 1);
  EXPECT_NE(waiting.readAllStandardError().indexOf("no answer within 1 seconds"), -1);
}

}  // namespace
}  // namespace kronvel::test

/*
 * Runs a map server against real clients on the loopback address, as an object in the test process
 * or as the separate program, and checks what reaches other players, saved files and the
 * command-line tool. Typically a test writes a cell into one player's store and calls ShareCell;
 * the server takes it into its own store and passes it on, and the test waits for it in another
 * player's store. Objects in the test process depend on its event loop, so the tests wait for them
 * with WaitUntil. Cells are addressed by kind, map, level, x and y.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
  // The store and the client are told the same labyrinth before any connection exists. The body
  // runs after the members below are built, so it can use both.
  explicit TPlayer(const char* nick, int labIndex) {
    Store->LabIndex = labIndex;
    Client.SetOwnNick(nick);
    Client.SelectMap(mkLabyrinth, labIndex);
  }
  // The order of these members matters: Maps refers to the store, and Client to Maps and Window.
  // They are built from top to bottom and destroyed in reverse, so the client goes before the
  // things it refers to.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TStoreDoor Maps{*Store};
  TNetObj Client{Maps, Window};
};

// Gives each test an empty data folder and prepared options, but starts no server: a test may
// first put map files into the folder or decide to run the server as a process instead.
class MapServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, so tests ask Server->Port() for the real one.
    Options.Port = 0;
    Options.DataFolder = Data.path();
    Options.PollIntervalMs = 200;
  }
  // The ASSERT macros return from the function they stand in, which is why this helper and Join
  // return void.
  void Start() {
    Server = std::make_unique<TMapServer>(Options);
    ASSERT_TRUE(Server->Start());
  }
  // Returns once this client counts itself connected. The player lists of the others may still lag
  // behind, so tests that need them wait for NetPlayers separately.
  void Join(TPlayer& player) {
    player.Client.ConnectServer(Server->Port(), "127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return player.Client.IsConnected(); }));
  }

  // Declared before the server, so the folder is removed after the server is destroyed.
  QTemporaryDir Data;
  TMapServerOptions Options;
  std::unique_ptr<TMapServer> Server;
};

// Anna and Bob stand in labyrinth 1 and Carl in labyrinth 2, so one shared cell shows both that it
// is delivered and that it is held back.
TEST_F(MapServerTest, PlayersShareCellsAndListsThroughTheServer) {
  Start();
  TPlayer anna("Anna", 1), bob("Bob", 1), carl("Carl", 2);
  for (TPlayer* player : {&anna, &bob, &carl})
    Join(*player);
  // A player's list leaves out the player himself but does not stop at the labyrinth: of three
  // clients Bob sees two, Carl among them.
  ASSERT_TRUE(WaitUntil([&] { return bob.Client.NetPlayers.size() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 2; }));

  TMapCell& found = anna.Store->CellAt(mkLabyrinth, 1, 4, 8, 9);
  found.Right = wkRedDoor;
  found.WayDown = 1;
  found.Known = 1;
  // Only level, x and y are passed; the labyrinth is the one the client selected.
  anna.Client.ShareCell(4, 8, 9);
  ASSERT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkLabyrinth, 1, 4, 8, 9).WayDown == 1; }));
  // Two neighbouring cells both record the wall between them. The right side of (8, 9) is the left
  // side of (9, 9), so sharing one cell has to update its neighbour in Bob's store too.
  EXPECT_EQ(bob.Store->CellAt(mkLabyrinth, 1, 4, 9, 9).Left, wkRedDoor);
  // There is no event to wait for when something must not arrive, so a wrong delivery gets a short
  // time to show itself.
  Pump(100);
  EXPECT_EQ(carl.Store->CellAt(mkLabyrinth, 1, 4, 8, 9), TMapStore::BlankCell(mkLabyrinth, 8, 9));

  // Carl moves to labyrinth 1 and synchronises: he gets what Anna found.
  carl.Client.SelectMap(mkLabyrinth, 1);
  ASSERT_TRUE(WaitUntil([&] { return carl.Store->CellAt(mkLabyrinth, 1, 4, 8, 9).WayDown == 1; }));
  EXPECT_EQ(carl.Store->CellAt(mkLabyrinth, 1, 4, 8, 9).Right, wkRedDoor);
}

// Each rogue connection sends one broken frame with a well-formed update right behind it. The
// server has to close that connection, ignore the update and keep serving Anna and Bob, who stay
// connected throughout.
TEST_F(MapServerTest, MisbehavingClientIsDroppedAndTheOthersGoOn) {
  Start();
  TPlayer anna("Anna", 0), bob("Bob", 0);
  Join(anna);
  Join(bob);
  ASSERT_TRUE(WaitUntil([&] { return bob.Client.NetPlayers.size() == 1; }));
  std::vector<QString> drops;
  QObject::connect(Server.get(), &TMapServer::clientDropped,
                   [&](quint64, const QString& reason) { drops.push_back(reason); });

  // A frame starts with a four-byte length, lowest byte first: 00 00 10 00 is 0x100000, or
  // 1,048,576 bytes, and 3 0 0 0 announces just the three bytes after it. The last entry is a
  // well-formed frame around 64 zero bytes, so the fault lies in the packet inside it.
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
    // The update takes its position from the player record. X and Y are 3 and the other fields
    // keep their defaults, which gives the cell at labyrinth 0, level 0 that is checked after the
    // loop.
    eve.NetNick = "Eve";
    eve.X = eve.Y = 3;
    TMapCell cell;
    cell.Known = 1;
    const TBytes update = BuildUpdateCellBody(eve, cell);
    const TBytes packet = BuildPacket(ptUpdateCell, update.data(), update.size());
    const TBytes frame = BuildFrame(packet.data(), packet.size());
    // Fault and update go out in a single write, so the server may already hold the update when it
    // notices the fault.
    stream.insert(stream.end(), frame.begin(), frame.end());
    rogue.write(reinterpret_cast<const char*>(stream.data()), static_cast<qint64>(stream.size()));
    // The rogue never closes by itself, so this state can only come from the server's side.
    ASSERT_TRUE(WaitUntil([&] { return rogue.state() == QAbstractSocket::UnconnectedState; }));
  }
  // One drop for each of the three misdeeds; a fourth would mean that Anna or Bob was dropped as
  // well.
  EXPECT_EQ(drops.size(), misdeeds.size());
  EXPECT_EQ(Server->Store().CellAt(mkLabyrinth, 0, 0, 3, 3).Known, 0);

  // The two honest clients still exchange cells over the connections they made before the
  // misdeeds.
  TMapCell& found = anna.Store->CellAt(mkLabyrinth, 0, 0, 2, 2);
  found.Known = 1;
  anna.Client.ShareCell(0, 2, 2);
  EXPECT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkLabyrinth, 0, 0, 2, 2).Known == 1; }));
  EXPECT_TRUE(anna.Window.Errors.empty());
  EXPECT_TRUE(bob.Window.Errors.empty());
}

// Only the port (a free one) and the folder are given: every other option
// takes its default.
TEST_F(MapServerTest, TheProgramStartsWithItsDefaultOptions) {
  QProcess server;
  // With both channels merged, an error message at the start lands in the line read below and so
  // appears in the failure text.
  server.setProcessChannelMode(QProcess::MergedChannels);
  server.start(KRONVEL_MAPSERVER, {"--port", "0", "--data", Data.path()});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const QString line = QString::fromUtf8(server.readLine().trimmed());
  ASSERT_TRUE(line.startsWith("kronvel-mapserver: listening on 127.0.0.1:")) << line.toStdString();
  // The number after the last colon is the port. toUInt gives 0 for text that is no number, so the
  // next check also catches an unexpected line.
  const auto port = static_cast<quint16>(line.split(':').last().toUInt());
  ASSERT_NE(port, 0);
  TPlayer anna("Anna", 1);
  anna.Client.ConnectServer(port, "127.0.0.1");
  EXPECT_TRUE(WaitUntil([&] { return anna.Client.IsConnected(); }));
  // On Unix this sends SIGTERM. NormalExit together with code 0 shows that the program handled the
  // signal and ended by itself instead of being killed by it.
  server.terminate();
  // This call blocks without running the event loop, so Anna's client cannot react meanwhile. The
  // program has to end within ten seconds even though a connected client stays silent.
  ASSERT_TRUE(server.waitForFinished(10000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
}

// Follows one cell through a shutdown: from Anna to the server's store, into the saved file and
// from there into a second server.
TEST_F(MapServerTest, ShutdownTellsEveryoneAndSavesTheMaps) {
  Start();
  TPlayer anna("Anna", 2), bob("Bob", 2);
  Join(anna);
  Join(bob);
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 1; }));
  anna.Store->CellAt(mkLabyrinth, 2, 9, 30, 30).Exit = 1;
  anna.Client.ShareCell(9, 30, 30);
  // The shutdown may begin only when the server holds the cell; otherwise it could save the maps
  // before the cell arrived.
  ASSERT_TRUE(
      WaitUntil([&] { return Server->Store().CellAt(mkLabyrinth, 2, 9, 30, 30).Exit == 1; }));

  // A counter rather than a flag, because the test also checks that the signal is not sent a
  // second time. It is connected before Shutdown so that no signal can be missed.
  int finished = 0;
  QObject::connect(Server.get(), &TMapServer::finished, [&] { ++finished; });
  Server->Shutdown();
  ASSERT_TRUE(WaitUntil([&] { return finished > 0; }));
  // The notice of a shutdown reaches a player as a question in his window, not as an error.
  EXPECT_TRUE(WaitUntil(
      [&] { return anna.Window.Questions.size() == 1 && bob.Window.Questions.size() == 1; }));
  EXPECT_TRUE(anna.Window.Errors.empty());
  // Past the longest wait for the clients' notice: it finished once.
  Pump(2100);
  EXPECT_EQ(finished, 1);

  // A new server starts from the saved maps.
  Server.reset();
  // The old server is already destroyed here. Start builds the new object before its assignment
  // deletes the previous one, so without the reset two servers would exist on the same folder for
  // a moment.
  Start();
  EXPECT_EQ(Server->Store().CellAt(mkLabyrinth, 2, 9, 30, 30).Exit, 1);
}

// A dangling link must not be mistaken for a map file that does not exist yet: the start has to
// fail, name the missing target and create nothing there.
TEST_F(MapServerTest, ALinkToNoFileInPlaceOfAMapFileStopsTheStart) {
  const QString target = Data.filePath("gone/labyrinths.qrx");
  ASSERT_TRUE(QFile::link(target, Data.filePath(TMapServer::MapFileName(mkLabyrinth))));
  // A local server is used because this start is meant to fail; the fixture's Start would report
  // that as a test failure.
  TMapServer server(Options);
  const TStatus started = server.Start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.Message().find("gone/labyrinths.qrx"), std::string::npos) << started.Message();
  EXPECT_FALSE(QFile::exists(target));
  // A link to a readable map file is a map file.
  ASSERT_TRUE(QFile::remove(Data.filePath(TMapServer::MapFileName(mkLabyrinth))));
  // The second half is the counterpart: the link stays a link, but its target now exists and holds
  // one marked exit.
  auto seeded = TMapStore::Create();
  seeded->CellAt(mkLabyrinth, 1, 2, 3, 4).Exit = 1;
  ASSERT_TRUE(WriteMapFile(*seeded, mkLabyrinth, Data.filePath("kept.qrx").toStdString()));
  ASSERT_TRUE(
      QFile::link(Data.filePath("kept.qrx"), Data.filePath(TMapServer::MapFileName(mkLabyrinth))));
  Start();
  EXPECT_EQ(Server->Store().CellAt(mkLabyrinth, 1, 2, 3, 4).Exit, 1);
}

// Starts the program under three hard limits around the border. 2000 clients and 64 descriptors of
// its own need 2064, so a limit of 2063 leaves room for 1999 clients, 2064 fits exactly and 2065
// has one to spare.
TEST(MapServerProgram, RaisesItsOpenFileLimitAndFitsTheClientsToIt) {
  // 64 descriptors are the server's own beside its clients.
  struct TCase {
    rlim_t HardLimit;
    const char* Said;  // on the error output; empty: nothing
  };
  const TCase cases[] = {
      {2063, "--max-clients 2000 lowered to 1999: the open-file limit is 2063"},
      {2064, ""},
      {2065, ""},
  };
  for (const TCase& test : cases) {
    QTemporaryDir data;
    QProcess server;
    // The modifier runs in the child process before the program is loaded, so the limits of the
    // test process stay as they are. The soft limit of 200 is far too low for 2000 clients, so the
    // program has to raise it.
    server.setChildProcessModifier([hard = test.HardLimit] {
      const rlimit limit{200, hard};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
    server.start(KRONVEL_MAPSERVER,
                 {"--port", "0", "--data", data.path(), "--max-clients", "2000"});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << test.HardLimit;
    // The standard output has spoken by now, and whatever the error output holds at this moment is
    // taken. The program therefore has to print its warning before the line that says it listens.
    const QString said = QString::fromUtf8(server.readAllStandardError());
    // Looks at the first character: an empty string means that nothing may be said.
    if (*test.Said)
      EXPECT_TRUE(said.contains(test.Said)) << said.toStdString();
    else
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    // The limits are read from the running process, so this has to happen before it is told to
    // end. Soft and hard limit stand side by side in that line, and both must show the hard limit.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(server.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString soft = QString::number(test.HardLimit);
    EXPECT_TRUE(QString::fromUtf8(limits.readAll())
                    .contains(QRegularExpression("Max open files +" + soft + " +" + soft)))
        << test.HardLimit;
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
  }
}

// Anna, Bob and a hand-driven peer are in castle 2, Carl is in castle 1. The cell Anna shares is
// followed to Bob, to the server's reply to a map request and to the saved file, and must not show
// up at Carl.
TEST_F(MapServerTest, CastleCellsReachThePlayersOfTheSameCastleOnly) {
  Start();
  // Applied before joining, so that the players are in their castles from the moment they connect.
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
  // The server opens the exchange by asking who is there; the peer answers only after that
  // question.
  ASSERT_TRUE(old.WaitFor(ptGetPlayerInfo));
  TNetPlayer oldPlayer;
  oldPlayer.NetNick = "Old";
  oldPlayer.Kind = mkCastle;
  oldPlayer.CastleNo = 2;
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), oldPlayer);
  old.Send(ptPlayerInfo, record);
  // Three others: two players and the earlier program, which counts as a player like the rest.
  // Carl sees it too, although he is in another castle.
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
  // The lower side of (20, 21) is the upper side of (20, 22), because y grows downwards.
  EXPECT_EQ(bob.Store->CellAt(mkCastle, 2, 5, 20, 22).Top, wkIronDoor);
  Pump(100);
  // Looked up twice: in castle 2, where the cell belongs, and in castle 1, where it would land if
  // the castle number were lost and Carl's own castle used instead.
  EXPECT_EQ(carl.Store->CellAt(mkCastle, 2, 5, 20, 21), TMapStore::BlankCell(mkCastle, 20, 21));
  EXPECT_EQ(carl.Store->CellAt(mkCastle, 1, 5, 20, 21), TMapStore::BlankCell(mkCastle, 20, 21));
  // The first byte of a packet is its type. Everything the peer has received up to here is
  // checked, the traffic around Anna's cell included.
  for (const TBytes& packet : old.Received)  // what the earlier program knows, and what it skips
    EXPECT_TRUE(packet[0] <= ptServerShutdown || packet[0] == ptExtensions);

  // What the server learned comes back in whole castles, also to the earlier program.
  TBytes request(kMapRequestBytes);
  WriteMapRequest(request.data(), MapRequestFor(mkCastle, 2));
  old.Send(ptGetAllMap, request);
  const std::optional<TBytes> reply = old.WaitFor(ptReciveAllMap);
  ASSERT_TRUE(reply);
  // The reply goes into a new store, so a flag found there can only have come from the server.
  auto fetched = TMapStore::Create();
  ApplyWholeMap(*fetched, reply->data(), reply->size(), TWholeMapUse::Replace);
  EXPECT_EQ(fetched->CellAt(mkCastle, 2, 5, 20, 21).Flag, 1);

  // And they are saved with the castles.
  ASSERT_TRUE(Server->SaveMaps());
  auto saved = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*saved, mkCastle,
                          Data.filePath(TMapServer::MapFileName(mkCastle)).toStdString()));
  EXPECT_EQ(saved->CellAt(mkCastle, 2, 5, 20, 21).Bottom, wkIronDoor);
}

// Bob has announced no cell and will not, so the server must pass cells to him because of the
// castle he has selected, not because of anything he shared.
TEST_F(MapServerTest, APlayerWhoOnlyWatchesACastleGetsItsCellsLive) {
  Start();
  TPlayer anna("Anna", 0), bob("Bob", 0);
  for (TPlayer* player : {&anna, &bob}) {
    player->Store->MapKind = mkCastle;
    player->Client.SelectMap(mkCastle, 3);
  }
  bob.Client.ShareCells = false;  // he shares nothing, and has sent nothing
  int bobsMaps = 0;
  QObject::connect(&bob.Client, &TNetObj::wholeMapReceived, [&] { ++bobsMaps; });
  Join(anna);
  Join(bob);
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 1; }));
  // Without this wait Anna's cell could reach Bob inside the whole map he receives after joining,
  // and the test would pass even if nothing were relayed live.
  ASSERT_TRUE(WaitUntil([&] { return bobsMaps == 1; }));  // what follows comes live
  TMapCell& found = anna.Store->CellAt(mkCastle, 3, 2, 30, 31);
  found.Left = wkGoldDoor;
  found.Known = 1;
  anna.Client.ShareCell(2, 30, 31);
  ASSERT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkCastle, 3, 2, 30, 31).Known == 1; }));
  EXPECT_EQ(bob.Store->CellAt(mkCastle, 3, 2, 29, 31).Right, wkGoldDoor);
}

// The server program on a data folder, as a process of its own.
class TServerProcess {
 public:
  explicit TServerProcess(const QString& data) : Data(data) {}
  // Also covers a test that leaves early on a failed assertion: the program does not outlive it.
  ~TServerProcess() { Kill(); }
  // Starts it on the port (0: a free one) and waits until it listens.
  bool Start(quint16 port) {
    Process.start(KRONVEL_MAPSERVER, {"--data", Data, "--port", QString::number(port)});
    QByteArray output;
    const QByteArray listening = "listening on 127.0.0.1:";
    // Output arrives in pieces, so it is collected until a line is complete; a piece could end in
    // the middle of the port number. A program that exits early ends the wait too.
    const bool started = WaitUntil([&] {
      output += Process.readAllStandardOutput();
      return output.contains('\n') || Process.state() == QProcess::NotRunning;
    });
    const qsizetype at = output.indexOf(listening);
    if (!started || at < 0)
      return false;
    // All the text after the address has to be the number. toUShort gives 0 for anything else, and
    // that counts as a failed start.
    Port = output.mid(at + listening.size()).trimmed().toUShort();
    return Port != 0;
  }
  // SIGKILL: nothing is saved, nobody is told.
  void Kill() {
    if (Process.state() == QProcess::NotRunning)
      return;
    Process.kill();
    // Waits for the end, so that the same QProcess can be started again and the port is no longer
    // held by the old process.
    Process.waitForFinished(10000);
  }
  quint16 Port = 0;

 private:
  QString Data;
  QProcess Process;
};

// The server loses its maps without saving them, and the two players bring them back by rejoining.
// Four groups of cells are kept apart to show that it does not matter when or by whom a cell was
// found.
TEST_F(MapServerTest, AfterAServerIsKilledAndRestartedThePlayersRefillItWithWhatTheyKnow) {
  TServerProcess server(Data.path());
  ASSERT_TRUE(server.Start(0));
  TPlayer anna("Anna", 0), bob("Bob", 0);
  // Changes the player's own store and nothing else. The cell travels when ShareCell is called or
  // when the player joins.
  auto find = [](TPlayer& player, int x, int y) {
    TMapCell& cell = player.Store->CellAt(mkLabyrinth, 0, 3, x, y);
    cell.Known = 1;
    cell.Right = wkWhiteDoor;
  };
  // What each knew before he connected, what Anna finds while connected,
  // what Bob finds while the server is away.
  const std::vector<std::pair<int, int>> annas = {{2, 2}, {3, 3}}, annaLive = {{4, 4}},
                                         bobs = {{20, 20}, {21, 21}, {22, 22}},
                                         bobAway = {{29, 30}};
  for (const auto& [x, y] : annas)
    find(anna, x, y);
  for (const auto& [x, y] : bobs)
    find(bob, x, y);
  auto knows = [](const TMapStore& store, const std::vector<std::pair<int, int>>& cells) {
    return std::all_of(cells.begin(), cells.end(), [&](const auto& cell) {
      const TMapCell& known = store.CellAt(mkLabyrinth, 0, 3, cell.first, cell.second);
      return known.Known == 1 && known.Right == wkWhiteDoor;
    });
  };
  auto join = [&](TPlayer& player) {
    player.Client.ConnectServer(server.Port, "127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return player.Client.IsConnected(); }));
  };
  // The server's map, as a fetch sees it.
  auto serverMap = [&] {
    // A third client with a blank store takes the server's whole map. It shares nothing, so
    // looking at the server does not change what the server knows.
    TPlayer fetch("Fetch", 0);
    fetch.Client.ShareCells = false;
    fetch.Client.WholeMaps = TWholeMapUse::Replace;
    bool stored = false;
    QObject::connect(&fetch.Client, &TNetObj::wholeMapReceived, [&] { stored = true; });
    fetch.Client.ConnectServer(server.Port, "127.0.0.1");
    EXPECT_TRUE(WaitUntil([&] { return stored; }));
    fetch.Client.DisconnectServer();
    // Moving the pointer leaves the store itself in place, so the references inside fetch stay
    // valid until it is destroyed at the end of this function.
    return std::move(fetch.Store);
  };

  join(anna);
  join(bob);
  // Joining alone has to carry these cells across; ShareCell has not been called yet.
  ASSERT_TRUE(WaitUntil([&] { return knows(*anna.Store, bobs) && knows(*bob.Store, annas); }));
  find(anna, 4, 4);
  anna.Client.ShareCell(3, 4, 4);
  ASSERT_TRUE(WaitUntil([&] { return knows(*bob.Store, annaLive); }));

  server.Kill();
  ASSERT_TRUE(WaitUntil([&] { return !anna.Client.IsConnected() && !bob.Client.IsConnected(); }));
  // Both stop trying for a while, so that the server is seen blank first.
  anna.Client.DisconnectServer();
  bob.Client.DisconnectServer();
  find(bob, 29, 30);
  // The restart uses the same port as before.
  const quint16 port = server.Port;
  ASSERT_TRUE(server.Start(port));
  // If the cell had survived the kill, the checks below would prove nothing about the players
  // refilling the server.
  ASSERT_FALSE(knows(*serverMap(), annaLive));  // lost with the server
  join(anna);
  join(bob);
  // Seven cells in all: two of Anna's, one she found live, three of Bob's and one he found while
  // the server was away.
  std::vector<std::pair<int, int>> all = annas;
  for (const auto* part : {&annaLive, &bobs, &bobAway})
    all.insert(all.end(), part->begin(), part->end());
  EXPECT_TRUE(WaitUntil([&] { return knows(*anna.Store, all) && knows(*bob.Store, all); }));
  EXPECT_TRUE(knows(*serverMap(), all));
}

// Three runs of the map tool: a fetch that succeeds, one from a server that stays silent and one
// from a host name that cannot be valid.
TEST_F(MapServerTest, FetchWritesTheServersMap) {
  auto seeded = TMapStore::Create();
  seeded->Forests()[5].Cells[49][59].Flag = 1;
  // Written before the start, because the server reads its map files when it starts.
  ASSERT_TRUE(WriteMapFile(*seeded, mkForest,
                           (Data.path() + "/" + TMapServer::MapFileName(mkForest)).toStdString()));
  Start();
  const QString out = Data.filePath("fetched.qrx");
  QProcess fetch;
  fetch.start(KRONVEL_MAPTOOL,
              {"fetch", "--server", QStringLiteral("localhost:%1").arg(Server->Port()), "--kind",
               "forest", "--map", "5", "-o", out});
  // The server lives in this process and needs the event loop to answer the tool, so a blocking
  // waitForFinished would leave both waiting.
  ASSERT_TRUE(WaitUntil([&] { return fetch.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(fetch.exitCode(), 0) << fetch.readAllStandardError().toStdString();
  auto fetched = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*fetched, mkForest, out.toStdString()));
  EXPECT_EQ(fetched->Forests()[5].Cells[49][59].Flag, 1);
  // The one marked cell is cleared on both sides. What remains of the seeded store is blank, so
  // equal bytes mean that the fetch brought nothing besides that cell.
  seeded->Forests()[5].Cells[49][59].Flag = 0;
  fetched->Forests()[5].Cells[49][59].Flag = 0;
  TBytes got, want;  // everything else is the server's too: blank
  AppendCellBlock(got, *fetched, mkForest);
  AppendCellBlock(want, *seeded, mkForest);
  EXPECT_EQ(got, want);

  // A server that never answers: the fetch gives up with the reason.
  QTcpServer silent;
  // It accepts the connection but never sends a byte, so the tool can only end through its
  // one-second timeout.
  silent.listen(QHostAddress::LocalHost, 0);
  QProcess waiting;
  waiting.start(KRONVEL_MAPTOOL,
                {"fetch", "--server", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                 "--kind", "lab", "--map", "0", "--timeout", "1", "-o", out + "2"});
  ASSERT_TRUE(WaitUntil([&] { return waiting.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(waiting.exitCode(), 1);
  EXPECT_NE(waiting.readAllStandardError().indexOf("no answer within 1 seconds"), -1);

  // A host that is no name: refused at once, with the reason.
  QProcess refused;
  refused.start(KRONVEL_MAPTOOL, {"fetch", "--server", QStringLiteral("bad host:1"), "--kind",
                                  "lab", "--map", "0", "--timeout", "30", "-o", out + "3"});
  // The tool may wait 30 seconds for an answer but the test gives it 10, so a pass means that the
  // name was refused and no timeout was involved.
  ASSERT_TRUE(WaitUntil([&] { return refused.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(refused.exitCode(), 1);
  EXPECT_NE(refused.readAllStandardError().indexOf("bad host"), -1);
}

// The server and the local file each know something different about castle 1. The merged file has
// to hold both, and the rest of the local file unchanged.
TEST_F(MapServerTest, FetchIntoAFileMergesTheServersMapIntoItsMaps) {
  auto seeded = TMapStore::Create();
  TMapCell& theirs = seeded->CellAt(mkCastle, 1, 6, 20, 21);
  theirs.Right = wkGoldDoor;
  theirs.Known = 1;
  // The same cell as the known one below, with a different side filled in, so the two must be
  // joined and neither may replace the other.
  seeded->CellAt(mkCastle, 1, 6, 5, 5).Top = wkBlueDoor;
  ASSERT_TRUE(WriteMapFile(*seeded, mkCastle,
                           (Data.path() + "/" + TMapServer::MapFileName(mkCastle)).toStdString()));
  Start();
  auto mine = TMapStore::Create();
  TMapCell& known = mine->CellAt(mkCastle, 1, 6, 5, 5);
  known.Left = wkRedDoor;
  known.WayUp = known.Known = 1;
  // Castle 3 is not fetched and the marker is no cell; both have to come through the merge
  // untouched.
  mine->CellAt(mkCastle, 3, 0, 2, 2).Known = 1;
  mine->CastleMarkers[1].Items.push_back({6, 7, 8, "chest"});
  const QString file = Data.filePath("mine.qrx");
  ASSERT_TRUE(WriteMapFile(*mine, mkCastle, file.toStdString()));
  QFile original(file);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // Kept to show that the input file is only read when -o names a different one.
  const QByteArray before = original.readAll();
  original.close();

  const QString out = Data.filePath("merged.qrx");
  QProcess fetch;
  fetch.start(KRONVEL_MAPTOOL,
              {"fetch", "--server", QStringLiteral("127.0.0.1:%1").arg(Server->Port()), "--kind",
               "castle", "--map", "1", "--into", file, "-o", out});
  ASSERT_TRUE(WaitUntil([&] { return fetch.state() == QProcess::NotRunning; }, 15000));
  ASSERT_EQ(fetch.exitCode(), 0) << fetch.readAllStandardError().toStdString();
  auto merged = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*merged, mkCastle, out.toStdString()));
  // What the merge must give: the red left side, the way up and the known mark from the file, and
  // the blue top from the server.
  TMapCell both = known;
  both.Top = wkBlueDoor;
  EXPECT_EQ(merged->CellAt(mkCastle, 1, 6, 5, 5), both);
  EXPECT_EQ(merged->CellAt(mkCastle, 1, 6, 20, 21), theirs);
  EXPECT_EQ(merged->CellAt(mkCastle, 3, 0, 2, 2).Known, 1);
  EXPECT_EQ(merged->CastleMarkers[1].Items, mine->CastleMarkers[1].Items);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);

  // A file that is no map file is refused before anything is fetched or written.
  QFile junk(Data.filePath("junk.qrx"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a map");
  junk.close();
  QProcess refused;
  refused.start(KRONVEL_MAPTOOL,
                {"fetch", "--server", QStringLiteral("127.0.0.1:%1").arg(Server->Port()), "--kind",
                 "castle", "--map", "1", "--into", junk.fileName(), "-o", out + "2"});
  ASSERT_TRUE(WaitUntil([&] { return refused.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(refused.exitCode(), 1);
  EXPECT_FALSE(QFile::exists(out + "2"));
}

}  // namespace
}  // namespace kronvel::test

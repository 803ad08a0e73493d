/*
 * Runs a TMapServer inside the test process and checks which connections it closes, for what
 * reason, and what it still sends. Each test adjusts Options, writes noisy map files if it needs
 * large replies, and then calls Start, which builds the server from those options. Real clients,
 * plain Qt sockets and TDeafPeer then connect over loopback, while WaitUntil and Pump give the
 * server time to work. Reasons for closing gather in Drops, and their wording tells one limit from
 * another. The last test reads the raw byte stream back and takes it apart with FrameTypes.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "NetTestSupport.h"
#include "TMapServer.h"
#include "map/MapFile.h"
#include "net/Framing.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

// A blocking loopback socket that receives into a small window and never
// reads: what the server sends it piles up.
class TDeafPeer {
 public:
  // The receive window is set before connecting because TCP settles its window scaling during the
  // handshake. A constructor cannot hold a fatal gtest assertion, so the outcome is kept in
  // Connected for the test to check.
  explicit TDeafPeer(quint16 port) {
    Descriptor = socket(AF_INET, SOCK_STREAM, 0);
    const int window = 4096;
    setsockopt(Descriptor, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Connected = ::connect(Descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TDeafPeer() { ::close(Descriptor); }
  // True only if the kernel took the whole frame at once. A blocking send would stop the thread
  // that also has to run the server, so a full buffer counts as failure instead. MSG_NOSIGNAL
  // turns writing to a closed connection into an error rather than a SIGPIPE that would end the
  // test program.
  bool Send(TPacketType type, const TBytes& body) {
    const TBytes packet = BuildPacket(type, body.data(), body.size());
    const TBytes frame = BuildFrame(packet.data(), packet.size());
    return ::send(Descriptor, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(frame.size());
  }
  int Descriptor = -1;
  bool Connected = false;
};

// The order of the members matters: Maps refers to Store, and Client to Maps and Window. They are
// built from top to bottom and destroyed in reverse, so Client goes before what it uses.
struct TPlayer {
  explicit TPlayer(const char* nick) { Client.SetOwnNick(nick); }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TStoreDoor Maps{*Store};
  TNetObj Client{Maps, Window};
};

class MapServerLimitsTest : public testing::Test {
 protected:
  // Port 0 lets the system pick a free port, which tests read from Server->Port(). The short
  // intervals let limits of a few hundred milliseconds show within a test's waits.
  void SetUp() override {
    Options.Port = 0;
    Options.DataFolder = Data.path();
    Options.PollIntervalMs = 200;
    Options.ExpiryCheckMs = 50;
  }
  void Start() {
    Server = std::make_unique<TMapServer>(Options);
    ASSERT_TRUE(Server->Start());
    QObject::connect(Server.get(), &TMapServer::clientDropped,
                     [this](quint64, const QString& reason) { Drops.push_back(reason); });
  }
  // Labyrinths of noise: their whole-map replies are as large as a packet.
  void SeedNoisyLabyrinths() {
    // Call this before Start, so that the file is in the data folder when the server begins. The
    // fixed seed gives the same maps on every run, and random values leave packing little to
    // shrink.
    auto seeded = TMapStore::Create();
    std::mt19937 random(7);
    for (TLevelSet& lab : seeded->LevelSets(mkLabyrinth)) {
      for (TMapLevel& level : lab.Levels) {
        for (auto& column : level.Cells) {
          for (TMapCell& cell : column) {
            cell.Top = static_cast<TWallKind>(random() % 11);
            cell.Left = static_cast<TWallKind>(random() % 11);
            cell.TrapKind = static_cast<std::uint8_t>(random());
            cell.Known = static_cast<std::uint8_t>(random() % 2);
          }
        }
      }
    }
    ASSERT_TRUE(WriteMapFile(*seeded, mkLabyrinth,
                             Data.filePath(TMapServer::MapFileName(mkLabyrinth)).toStdString()));
  }

  // Declared before Server and so destroyed after it: the folder outlives the server that works in
  // it.
  QTemporaryDir Data;
  TMapServerOptions Options;
  std::unique_ptr<TMapServer> Server;
  std::vector<QString> Drops;
};

TEST_F(MapServerLimitsTest, ConnectionsThatDoNotTakePartAreClosedAndPlayersStay) {
  // Polls go out every 200 ms, so Anna has about three to answer within the idle limit of 600 ms.
  // The 1500 ms pumped below are five times the first limit and two and a half times the second.
  Options.Limits.IdentifyTimeoutMs = 300;
  Options.Limits.IdleTimeoutMs = 600;
  Start();
  TPlayer anna("Anna");
  anna.Client.ConnectServer(Server->Port(), "127.0.0.1");
  QTcpSocket silent;
  silent.connectToHost(QHostAddress::LocalHost, Server->Port());
  // Both must be counted first: a connection that was never accepted would also end in
  // UnconnectedState.
  ASSERT_TRUE(WaitUntil([&] { return Server->ConnectionCount() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
  ASSERT_EQ(Drops.size(), 1u);
  EXPECT_NE(Drops[0].indexOf("did not say who it is"), -1);

  // Answering the polls is taking part: Anna stays well past both limits.
  Pump(1500);
  EXPECT_EQ(Server->ConnectionCount(), 1u);
  EXPECT_TRUE(anna.Client.IsConnected());
  EXPECT_TRUE(anna.Window.Errors.empty());
}

TEST_F(MapServerLimitsTest, AClientThatDoesNotReadIsLetGoWithinItsQueue) {
  SeedNoisyLabyrinths();
  Options.MaxQueueBytes = 128 * 1024;  // two whole-map replies
  Options.DrainTimeoutMs = 60'000;     // the queue limit is what lets it go here
  Start();
  TPlayer anna("Anna");
  anna.Client.ConnectServer(Server->Port(), "127.0.0.1");
  TDeafPeer deaf(Server->Port());
  ASSERT_TRUE(deaf.Connected);
  // Eve says who she is, so that the time limit for doing so is not what closes her connection.
  TNetPlayer eve;
  eve.NetNick = "Eve";
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), eve);
  ASSERT_TRUE(deaf.Send(ptPlayerInfo, record));
  // With replies of about 64 KB, 150 requests ask for some 9,600 KB, far beyond the 128 KB queue
  // once the kernel's buffers are full.
  for (int i = 0; i < 150; ++i) {
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, i % kLabCount));
    ASSERT_TRUE(deaf.Send(ptGetAllMap, request));
  }
  std::size_t mostQueued = 0;
  const bool dropped = WaitUntil(
      [&] {
        // Sampled whenever WaitUntil checks its condition, so this is the highest value seen, not
        // necessarily the highest reached. The bound below is 131,072 + 65,536 = 196,608 bytes.
        mostQueued = std::max(mostQueued, Server->QueuedBytes());
        return !Drops.empty();
      },
      10'000);
  ASSERT_TRUE(dropped);
  EXPECT_NE(Drops[0].indexOf("does not read"), -1) << Drops[0].toStdString();
  EXPECT_LE(mostQueued, Options.MaxQueueBytes + 64 * 1024);  // Anna's map too

  // Anna is served throughout.
  anna.Client.RequestMap(mkLabyrinth, 3);
  // Noise may by chance give one of these fields its empty value, so a difference in either shows
  // that the map has arrived.
  ASSERT_TRUE(WaitUntil([&] {
    return anna.Store->LevelSets(mkLabyrinth)[3].Levels[0].Cells[0][0].Top != wkPassage ||
           anna.Store->LevelSets(mkLabyrinth)[3].Levels[0].Cells[0][0].TrapKind != 0;
  }));
  EXPECT_TRUE(anna.Client.IsConnected());
}

TEST_F(MapServerLimitsTest, AClientThatDoesNotDrainInTimeIsLetGo) {
  SeedNoisyLabyrinths();
  Options.DrainTimeoutMs = 300;
  Start();
  TDeafPeer deaf(Server->Port());
  ASSERT_TRUE(deaf.Connected);
  // Asked again after the kernel has taken each round: its buffers fill,
  // then the server's queue waits.
  for (int i = 0; i < 150; ++i) {
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, i % kLabCount));
    ASSERT_TRUE(deaf.Send(ptGetAllMap, request));
    if (i % kLabCount == kLabCount - 1)
      Pump(10);
  }
  ASSERT_TRUE(WaitUntil([&] { return !Drops.empty(); }, 10'000));
  // The wording shows that the drain time ran out, not that the queue grew past its bound as in
  // the test before.
  EXPECT_NE(Drops[0].indexOf("did not take what it was sent"), -1) << Drops[0].toStdString();
}

TEST_F(MapServerLimitsTest, AConnectionPastTheMostAtOnceIsClosed) {
  Options.MaxClients = 2;
  // None of the three sockets says who it is, so a short limit here would close the first two as
  // well.
  Options.Limits.IdentifyTimeoutMs = 60'000;
  Start();
  QTcpSocket first, second, third;
  first.connectToHost(QHostAddress::LocalHost, Server->Port());
  second.connectToHost(QHostAddress::LocalHost, Server->Port());
  // The first two must be counted before the third connects, or it would not be certain which one
  // is over the limit.
  ASSERT_TRUE(WaitUntil([&] { return Server->ConnectionCount() == 2; }));
  third.connectToHost(QHostAddress::LocalHost, Server->Port());
  ASSERT_TRUE(WaitUntil([&] { return third.state() == QAbstractSocket::UnconnectedState; }));
  Pump(50);
  EXPECT_EQ(Server->ConnectionCount(), 2u);
  EXPECT_EQ(first.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(second.state(), QAbstractSocket::ConnectedState);
}

// The types of the frames a stream holds, and whether it ends inside one.
std::vector<std::uint8_t> FrameTypes(const TBytes& stream, bool& cut) {
  std::vector<std::uint8_t> types;
  TReceiveState state;
  ReceiveFrames(state, stream.data(), stream.size(),
                [&types](const std::uint8_t* payload, std::size_t size) {
                  if (const auto packet = ReadPacket(payload, size))
                    types.push_back(packet->Type);
                  return TFrameVerdict::Taken;
                });
  cut = !state.Empty();
  return types;
}

TEST_F(MapServerLimitsTest, ShutdownSendsWhatIsQueuedThenItsNotice) {
  SeedNoisyLabyrinths();
  // Room for every reply: 200 of about 64 KB make 12,800 KB, under the 16,384 KB allowed. The
  // burst of 1000 likewise covers 1 + 2 * 200 = 401 packets, and the 60-second limits outlast the
  // waits of 30 and 10 seconds below.
  Options.MaxQueueBytes = 16 << 20;
  Options.Limits.PacketBurst = 1000;  // a cell and a request for each map
  Options.PollIntervalMs = 60'000;    // nothing but the replies is queued
  Options.Limits.IdentifyTimeoutMs = 60'000;
  Options.DrainTimeoutMs = 60'000;
  Start();
  TDeafPeer deaf(Server->Port());
  ASSERT_TRUE(deaf.Connected);
  TNetPlayer eve;
  eve.NetNick = "Eve";
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), eve);
  ASSERT_TRUE(deaf.Send(ptPlayerInfo, record));
  // A cell of its own before each request: every reply is packed anew, a
  // frame of its own, and together they are far more than the sockets hold.
  constexpr int kMaps = 200;
  for (int i = 0; i < kMaps; ++i) {
    // Each pass gets its own position: i = 29 gives (30, 1), i = 30 gives (1, 2) and the last, i =
    // 199, gives (20, 7).
    eve.X = static_cast<std::uint8_t>(1 + i % 30);
    eve.Y = static_cast<std::uint8_t>(1 + i / 30);
    TMapCell cell;
    cell.Top = cell.Right = cell.Bottom = cell.Left = wkWall;
    cell.Known = 1;
    ASSERT_TRUE(deaf.Send(ptUpdateCell, BuildUpdateCellBody(eve, cell)));
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, 0));
    ASSERT_TRUE(deaf.Send(ptGetAllMap, request));
  }
  // Shut down once every reply is sent or queued, with more waiting than
  // the largest socket buffer takes (4 MB): the rest can only follow in
  // later writes.
  std::size_t queued = 0;
  // The queue has settled when 100 ms of pumping leave it unchanged. The first pass compares with
  // 0, so at least two are needed.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::size_t before = queued;
        Pump(100);
        queued = Server->QueuedBytes();
        return queued > (4u << 20) && queued == before;
      },
      30'000));
  Server->Shutdown();
  TBytes received;
  bool ended = false;
  QElapsedTimer clock;
  clock.start();
  // The server shares this thread, so reading must not block: when nothing is there, Pump lets it
  // write more. A result of 0 is the server's orderly close. Errors such as a reset also land in
  // the last branch, and then the loop runs out its 10 seconds and ended stays false.
  while (!ended && clock.elapsed() < 10'000) {
    std::uint8_t buffer[65536];
    const ssize_t got = ::recv(deaf.Descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0)
      received.insert(received.end(), buffer, buffer + got);
    else if (got == 0)
      ended = true;
    else
      Pump(5);
  }
  ASSERT_TRUE(ended);
  bool cut = true;
  const std::vector<std::uint8_t> types = FrameTypes(received, cut);
  EXPECT_FALSE(cut);
  EXPECT_EQ(std::count(types.begin(), types.end(), std::uint8_t{ptReciveAllMap}), kMaps);
  ASSERT_FALSE(types.empty());
  // The notice comes last, so it did not overtake the replies that were still queued.
  EXPECT_EQ(types.back(), ptServerShutdown);
}

}  // namespace
}  // namespace kronvel::test

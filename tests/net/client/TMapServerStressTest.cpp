// The server under a crowd that does not play: thousands of connections that
// never say a word, hundreds that ask for maps and never read, and the
// players among them. Bounded: loopback only, a few seconds.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <random>

#include "NetTestSupport.h"
#include "TMapServer.h"  // the map file names
#include "map/MapFile.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

constexpr int kSilent = 2500;
constexpr int kDeaf = 300;
constexpr int kPlayers = 50;
constexpr std::size_t kQueueBytes = 256 * 1024;

// A loopback socket of this process's own, not served by any event loop.
int ConnectRaw(quint16 port, int receiveWindow) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (receiveWindow > 0)
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

void SendPacket(int socket, TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  const TBytes frame = BuildFrame(packet.data(), packet.size());
  ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The peak resident memory of a process so far.
double PeakMb(qint64 pid) {
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  double value = -1;
  char line[256];
  while (status && std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0)
      value = std::atof(line + 6) / 1024.0;
  }
  if (status)
    std::fclose(status);
  return value;
}

struct TPlayer {
  explicit TPlayer(int index) {
    Client.SetOwnNick("Player" + std::to_string(index));
    Client.SelectMap(mkLabyrinth, index % 2);
  }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TStoreDoor Maps{*Store};
  TNetObj Client{Maps, Window};
};

TEST(MapServerStressTest, PlayersAreServedAmongSilentAndDeafConnections) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t wanted = 2 * (kSilent + kDeaf + kPlayers) + 256;
  limit.rlim_cur = std::min(std::max(limit.rlim_cur, wanted), limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_GE(limit.rlim_cur, wanted) << "the open-file limit is too low for this test";

  QTemporaryDir data;
  ASSERT_TRUE(test::WriteNoisyLabyrinths(data.filePath(TMapServer::MapFileName(mkLabyrinth)), 11));
  // The server program in a process of its own, so that its memory is its own.
  QProcess server;
  server.start(KRONVEL_MAPSERVER, {"--port", "0", "--data", data.path(), "--max-clients", "4000",
                                   "--max-queue-kb", QString::number(kQueueBytes / 1024),
                                   "--drain-timeout", "2", "--identify-timeout", "8",
                                   // every refusal on its own line: they are counted
                                   "--refusal-lines", "1000000"});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const auto port = static_cast<quint16>(server.readLine().trimmed().split(':').last().toUInt());
  ASSERT_NE(port, 0);
  const double startMb = PeakMb(server.processId());

  std::vector<int> sockets;
  for (int i = 0; i < kSilent; ++i) {
    sockets.push_back(ConnectRaw(port, 0));
    ASSERT_GE(sockets.back(), 0) << i;
    if (i % 250 == 0)
      Pump(1);  // the server takes them in as they come
  }
  Pump(200);
  std::vector<int> deaf;
  TBytes record(kNetPlayerBytes);
  for (int i = 0; i < kDeaf; ++i) {
    deaf.push_back(ConnectRaw(port, 4096));
    ASSERT_GE(deaf.back(), 0) << i;
    TNetPlayer player;
    player.NetNick = "Deaf" + std::to_string(i);
    WriteNetPlayer(record.data(), player);
    SendPacket(deaf.back(), ptPlayerInfo, record);
  }
  Pump(200);
  // The deaf ones keep asking for whole maps.
  QTimer asking;
  int round = 0;
  QObject::connect(&asking, &QTimer::timeout, [&] {
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, round++ % kLabCount));
    for (const int socket : deaf)
      SendPacket(socket, ptGetAllMap, request);
  });
  asking.start(50);

  std::vector<std::unique_ptr<TPlayer>> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(std::make_unique<TPlayer>(i));
    players.back()->Client.ConnectServer(port, "127.0.0.1");
  }
  ASSERT_TRUE(WaitUntil(
      [&] {
        return std::all_of(players.begin(), players.end(),
                           [](const auto& p) { return p->Client.NetPlayers.size() > 0; });
      },
      15000));

  // A cell found every 150 ms reaches every other player of its labyrinth.
  QElapsedTimer clock;
  clock.start();
  qint64 slowestMs = 0;
  for (int update = 0; update < 30; ++update) {
    TPlayer& finder = *players[static_cast<std::size_t>(update % kPlayers)];
    const int lab = finder.Store->LabIndex;
    const int x = 1 + update % 30, y = 1 + update / 30;
    TMapCell& cell = finder.Store->CellAt(mkLabyrinth, lab, 9, x, y);
    cell.Exit = 1;
    finder.Client.ShareCell(9, x, y);
    const qint64 sent = clock.elapsed();
    const bool everybody = WaitUntil(
        [&] {
          return std::all_of(players.begin(), players.end(), [&](const auto& p) {
            return p->Store->LabIndex != lab || p->Store->CellAt(mkLabyrinth, lab, 9, x, y).Exit;
          });
        },
        30000);  // served, not timed: the benchmark measures the relay
    ASSERT_TRUE(everybody) << "update " << update << "\n"
                           << server.readAllStandardError().right(3000).toStdString();
    slowestMs = std::max(slowestMs, clock.elapsed() - sent);
    Pump(150 - static_cast<int>(std::min<qint64>(150, clock.elapsed() - sent)));
  }
  asking.stop();
  // Every player kept; every deaf client let go and every silent one once
  // its time to say who it is has passed: the server says so on its error
  // output. Its memory grew by no more than the queues it may hold.
  QByteArray said;
  auto letGo = [&](const char* reason) {
    said += server.readAllStandardError();
    return said.count(reason);
  };
  const auto deafLetGo = [&] {
    return letGo("does not read what it is sent") + letGo("did not take what it was");
  };
  EXPECT_TRUE(WaitUntil(
      [&] { return deafLetGo() == kDeaf && letGo("did not say who it is") == kSilent; }, 30000))
      << deafLetGo() << " deaf and " << letGo("did not say who it is") << " silent let go\n"
      << said.right(3000).toStdString();
  const double peakMb = PeakMb(server.processId());
  std::cout << "slowest relay " << slowestMs << " ms, server peak " << startMb << " -> " << peakMb
            << " MB\n";
  for (const auto& player : players) {
    EXPECT_TRUE(player->Client.IsConnected());
    EXPECT_TRUE(player->Window.Errors.empty());
  }
  EXPECT_LT(peakMb - startMb,
            static_cast<double>((kDeaf + kPlayers) * kQueueBytes) / (1 << 20) + 100.0);
  server.terminate();
  server.waitForFinished(10000);
  for (const int socket : sockets)
    ::close(socket);
  for (const int socket : deaf)
    ::close(socket);
}

}  // namespace
}  // namespace kronvel::test

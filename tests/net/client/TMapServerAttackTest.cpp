// The server program attacked from this machine while its players play:
// connections that never speak, clients that never read, a client that
// changes its player record twenty times a second and connections that
// announce frames of gigabytes, all under an open-file limit of its own.
// Bounded: loopback only, under a minute.

#include <fcntl.h>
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

constexpr rlim_t kServerOpenFiles = 512;
constexpr int kPlayers = 10;
constexpr int kReaders = 20;
constexpr int kSilent = 300;
constexpr int kBeyond = 300;  // then more than the server's descriptors allow
constexpr int kDeaf = 100;
constexpr int kAttackMs = 20'000;
constexpr int kAfterMs = 30'000;  // then its memory is looked at

int Connect(quint16 port, int receiveWindow = 0) {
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
  fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
  return socket;
}

std::size_t SendPacket(int socket, TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  const TBytes frame = BuildFrame(packet.data(), packet.size());
  const ssize_t sent = ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

TBytes Record(const char* nick, TMapKind kind, int x) {
  TNetPlayer player;
  player.NetNick = nick;
  player.Kind = static_cast<std::uint8_t>(kind);
  player.X = static_cast<std::uint8_t>(x);
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), player);
  return record;
}

// A figure of the process's memory: "VmRSS:" now, "VmHWM:" its peak.
double MemoryMb(qint64 pid, const char* field) {
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  double value = -1;
  char line[256];
  while (status && std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, std::strlen(field)) == 0)
      value = std::atof(line + std::strlen(field)) / 1024.0;
  }
  if (status)
    std::fclose(status);
  return value;
}

struct TPlayer {
  explicit TPlayer(int index) {
    Client.SetOwnNick("Player" + std::to_string(index));
    Store->LabIndex = index % 2;
    Client.SelectMap(mkLabyrinth, index % 2);
  }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TStoreDoor Maps{*Store};
  TNetObj Client{Maps, Window};
};

// Raw sockets of the test, closed at the end.
struct TSockets {
  ~TSockets() {
    for (const int socket : All)
      ::close(socket);
  }
  int Add(int socket) {
    if (socket >= 0)
      All.push_back(socket);
    return socket;
  }
  std::vector<int> All;
};

TEST(MapServerAttackTest, PlayersAreServedAndTheServerStaysBoundedThroughAnAttack) {
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  own.rlim_cur = std::min<rlim_t>(own.rlim_max, 8192);
  setrlimit(RLIMIT_NOFILE, &own);
  ASSERT_GE(own.rlim_cur, 4096u) << "the open-file limit is too low for this test";

  QTemporaryDir data;
  ASSERT_TRUE(test::WriteNoisyLabyrinths(data.filePath(TMapServer::MapFileName(mkLabyrinth)), 13));
  QProcess server;
  server.setChildProcessModifier([] {
    const rlimit limit{kServerOpenFiles, kServerOpenFiles};
    setrlimit(RLIMIT_NOFILE, &limit);
  });
  server.start(KRONVEL_MAPSERVER,
               {"--port", "0", "--data", data.path(), "--identify-timeout", "3", "--drain-timeout",
                "2", "--max-queue-kb", "256", "--max-total-queue-mb", "16"});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const auto port = static_cast<quint16>(server.readLine().trimmed().split(':').last().toUInt());
  ASSERT_NE(port, 0);
  QByteArray said;
  auto readLog = [&] { said += server.readAllStandardError(); };
  readLog();
  EXPECT_TRUE(said.contains("--max-clients 2000 lowered to 448")) << said.toStdString();

  std::vector<std::unique_ptr<TPlayer>> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(std::make_unique<TPlayer>(i));
    players.back()->Client.ConnectServer(port, "127.0.0.1");
  }
  ASSERT_TRUE(WaitUntil([&] {
    return std::all_of(players.begin(), players.end(), [](const auto& p) {
      return p->Client.NetPlayers.size() == static_cast<std::size_t>(kPlayers - 1);
    });
  }));
  // Readers on a forest: they get lists and polls, no cells.
  TSockets sockets;
  std::vector<int> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.push_back(sockets.Add(Connect(port)));
    ASSERT_GE(readers.back(), 0);
    const std::string nick = "Reader" + std::to_string(i);
    SendPacket(readers.back(), ptPlayerInfo, Record(nick.c_str(), mkForest, 0));
  }
  std::size_t readerBytes = 0;
  QTimer reading;
  QObject::connect(&reading, &QTimer::timeout, [&] {
    std::uint8_t buffer[65536];
    for (const int reader : readers) {
      ssize_t got = 0;
      while ((got = ::recv(reader, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
        readerBytes += static_cast<std::size_t>(got);
    }
  });
  reading.start(20);
  QTimer answering;  // the readers answer the polls
  QObject::connect(&answering, &QTimer::timeout, [&] {
    for (int i = 0; i < kReaders; ++i) {
      const std::string nick = "Reader" + std::to_string(i);
      SendPacket(readers[static_cast<std::size_t>(i)], ptPlayerInfo,
                 Record(nick.c_str(), mkForest, 0));
    }
  });
  answering.start(1000);
  Pump(1500);
  const double idleMb = MemoryMb(server.processId(), "VmRSS:");

  // Every cell a player finds reaches the other players of his labyrinth.
  int found = 0;
  auto shareAndWait = [&] {
    TPlayer& finder = *players[static_cast<std::size_t>(found % kPlayers)];
    const int lab = finder.Store->LabIndex;
    const int x = 1 + found % 30, y = 1 + found / 30;
    ++found;
    finder.Store->CellAt(mkLabyrinth, lab, 9, x, y).Exit = 1;
    finder.Client.ShareCell(9, x, y);
    return WaitUntil(
        [&] {
          return std::all_of(players.begin(), players.end(), [&](const auto& p) {
            return p->Store->LabIndex != lab || p->Store->CellAt(mkLabyrinth, lab, 9, x, y).Exit;
          });
        },
        10'000);
  };

  // The attack.
  for (int i = 0; i < kSilent; ++i)
    sockets.Add(Connect(port));
  std::vector<int> deaf;
  for (int i = 0; i < kDeaf; ++i) {
    deaf.push_back(sockets.Add(Connect(port, 4096)));
    const std::string nick = "Deaf" + std::to_string(i);
    SendPacket(deaf.back(), ptPlayerInfo, Record(nick.c_str(), mkForest, 0));
  }
  const int changer = sockets.Add(Connect(port));
  ASSERT_GE(changer, 0);
  for (int i = 0; i < kBeyond; ++i)
    sockets.Add(Connect(port));
  std::size_t changerBytes = 0;
  const std::size_t readerBytesBefore = readerBytes;
  int step = 0;
  QTimer attacking;
  QObject::connect(&attacking, &QTimer::timeout, [&] {
    ++step;
    changerBytes += SendPacket(changer, ptPlayerInfo, Record("Changer", mkForest, step % 200));
    if (step % 2 == 0) {
      TBytes request(kMapRequestBytes);
      WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, step % kLabCount));
      for (const int socket : deaf)
        SendPacket(socket, ptGetAllMap, request);
    }
    for (int i = 0; i < 5; ++i) {  // frames of 2 GB announced
      const int oversized = Connect(port);
      const TBytes header = {0xFF, 0xFF, 0xFF, 0x7F};
      ::send(oversized, header.data(), header.size(), MSG_NOSIGNAL);
      sockets.Add(oversized);
    }
  });
  attacking.start(50);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kAttackMs) {
    ASSERT_TRUE(shareAndWait()) << "cell " << found << " during the attack\n"
                                << server.readAllStandardError().right(2000).toStdString();
    Pump(300);
  }
  attacking.stop();
  const std::size_t attackReaderBytes = readerBytes - readerBytesBefore;
  for (const int socket : sockets.All) {
    if (std::find(readers.begin(), readers.end(), socket) == readers.end())
      ::close(socket);
  }
  sockets.All = readers;

  // Some time after: the players are still served, memory given back.
  clock.restart();
  while (clock.elapsed() < kAfterMs) {
    ASSERT_TRUE(shareAndWait()) << "cell " << found << " after the attack";
    Pump(1000);
  }
  const double afterMb = MemoryMb(server.processId(), "VmRSS:");
  const double peakMb = MemoryMb(server.processId(), "VmHWM:");
  readLog();
  // The others' bytes for each of the changer's: the readers' share, for
  // every identified client it goes to.
  const double amplification = static_cast<double>(attackReaderBytes) / kReaders *
                               (kPlayers + kReaders) / static_cast<double>(changerBytes);
  std::cout << "server memory idle " << idleMb << " MB, peak " << peakMb << " MB, after " << afterMb
            << " MB; " << said.count('\n') << " log lines; amplification " << amplification << " ("
            << attackReaderBytes << " to the readers, " << changerBytes << " from the changer)\n";
  EXPECT_LT(amplification, 50.0);
  EXPECT_LT(peakMb, idleMb + 16 + 150);
  EXPECT_LE(afterMb, 2 * idleMb);
  EXPECT_LT(said.count('\n'), 400) << said.right(3000).toStdString();
  for (const auto& player : players) {
    EXPECT_TRUE(player->Client.IsConnected());
    EXPECT_TRUE(player->Window.Errors.empty());
  }

  // Stopped: every cell the players found is saved.
  server.terminate();
  ASSERT_TRUE(server.waitForFinished(10000));
  auto saved = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*saved, mkLabyrinth,
                          data.filePath(TMapServer::MapFileName(mkLabyrinth)).toStdString()));
  for (int cell = 0; cell < found; ++cell) {
    const int lab = players[static_cast<std::size_t>(cell % kPlayers)]->Store->LabIndex;
    EXPECT_EQ(saved->CellAt(mkLabyrinth, lab, 9, 1 + cell % 30, 1 + cell / 30).Exit, 1) << cell;
  }
}

}  // namespace
}  // namespace kronvel::test

// The server short of what it runs on: descriptors, room for unsent bytes,
// a log that a flood of refusals would fill, a save that fails.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <numeric>
#include <random>
#include <sstream>

#include "NetTestSupport.h"
#include "TJournal.h"
#include "TJournalDatabase.h"
#include "TMapServer.h"
#include "map/MapFile.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

struct TPlayer {
  explicit TPlayer(const char* nick) { Client.SetOwnNick(nick); }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TStoreDoor Maps{*Store};
  TNetObj Client{Maps, Window};
};

// A loopback socket; connected at once or later with Connect.
class TRawPeer {
 public:
  explicit TRawPeer(int receiveWindow = 0) {
    Descriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveWindow > 0)
      setsockopt(Descriptor, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
  }
  ~TRawPeer() { ::close(Descriptor); }
  bool Connect(quint16 port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(Descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  bool SendBytes(const TBytes& bytes) {
    return ::send(Descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(bytes.size());
  }
  bool Send(TPacketType type, const TBytes& body) {
    const TBytes packet = BuildPacket(type, body.data(), body.size());
    return SendBytes(BuildFrame(packet.data(), packet.size()));
  }
  int Descriptor = -1;
};

// This process's open-file limit, lowered for a while.
class TLoweredFileLimit {
 public:
  explicit TLoweredFileLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &Saved);
    rlimit lowered = Saved;
    lowered.rlim_cur = soft;
    Lowered = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~TLoweredFileLimit() { Restore(); }
  void Restore() { setrlimit(RLIMIT_NOFILE, &Saved); }
  bool Lowered = false;

 private:
  rlimit Saved{};
};

// The open-file limit that leaves this process `free` more descriptors.
rlim_t LimitLeaving(int free) {
  std::vector<int> open;
  DIR* folder = opendir("/proc/self/fd");
  while (const dirent* entry = folder ? readdir(folder) : nullptr) {
    if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(folder))
      open.push_back(std::atoi(entry->d_name));
  }
  if (folder)
    closedir(folder);
  std::sort(open.begin(), open.end());
  int limit = 0;
  for (std::size_t below = 0;; ++limit) {
    while (below < open.size() && open[below] < limit)
      ++below;
    if (limit - static_cast<int>(below) >= free)
      return static_cast<rlim_t>(limit);
  }
}

double CpuSeconds() {
  timespec now = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class MapServerResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    Options.Port = 0;
    Options.DataFolder = Data.path();
    Options.PollIntervalMs = 200;
    Options.ExpiryCheckMs = 50;
    Options.Log = &Log;
  }
  void Start() {
    Server = std::make_unique<TMapServer>(Options);
    ASSERT_TRUE(Server->Start());
    QObject::connect(Server.get(), &TMapServer::clientDropped,
                     [this](quint64, const QString& reason) { Drops.push_back(reason); });
  }
  // Anna joins and finds a cell the server is to save.
  void JoinAndShare(TPlayer& anna) {
    anna.Client.ConnectServer(Server->Port(), "127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return anna.Client.IsConnected(); }));
    anna.Store->CellAt(mkLabyrinth, anna.Store->LabIndex, 9, 30, 30).Exit = 1;
    anna.Client.ShareCell(9, 30, 30);
    ASSERT_TRUE(WaitUntil([&] {
      return Server->Store().CellAt(mkLabyrinth, anna.Store->LabIndex, 9, 30, 30).Exit == 1;
    }));
  }
  bool SavedCell() {
    auto saved = TMapStore::Create();
    return LoadMapFile(*saved, mkLabyrinth,
                       Data.filePath(TMapServer::MapFileName(mkLabyrinth)).toStdString()) &&
           saved->CellAt(mkLabyrinth, 0, 9, 30, 30).Exit == 1;
  }

  QTemporaryDir Data;
  TMapServerOptions Options;
  std::ostringstream Log;
  std::unique_ptr<TMapServer> Server;
  std::vector<QString> Drops;
};

// The journal holds its descriptors from the start: out of descriptors
// later, it goes on writing, and none it might let go of meanwhile could be
// taken by the connections waiting for one.
TEST(JournalDescriptors, AJournalOpensAtStartAndWritesWithNoDescriptorFree) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "needs free descriptors the sanitizers' own checks would take";
#endif
  QTemporaryDir data;
  std::vector<std::string> told;
  TJournal journal(JournalPath(data.path().toStdString()), 10,
                   [&](const std::string& line) { told.push_back(line); });
  TLoweredFileLimit limit(LimitLeaving(0));
  ASSERT_TRUE(limit.Lowered);
  TStoredCells cells;
  cells.Nick = "Anna";
  cells.Writer = TWriter::Member;
  cells.Address = "127.0.0.1";
  cells.Cells.resize(3);
  journal.Add(cells, 1'900'000'000);
  const TStatus written = journal.Flush();
  limit.Restore();
  EXPECT_TRUE(written) << written.Message();
  EXPECT_TRUE(told.empty()) << told.front();
}

TEST_F(MapServerResourcesTest, OutOfDescriptorsTheServerWaitsStillSavesAndTakesThemLater) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers test memory through a pipe of their own; with every
  // descriptor taken they take good objects for bad ones.
  GTEST_SKIP() << "needs free descriptors the sanitizers' own checks would take";
#endif
  Options.AcceptRetryMs = 100;
  Start();
  TPlayer anna("Anna");
  JoinAndShare(anna);
  // Sockets made before the limit is lowered: connecting them takes none.
  constexpr int kWaiting = 40;
  std::vector<std::unique_ptr<TRawPeer>> waiting;
  for (int i = 0; i < kWaiting; ++i)
    waiting.push_back(std::make_unique<TRawPeer>());
  TLoweredFileLimit limit(LimitLeaving(3));
  ASSERT_TRUE(limit.Lowered);
  for (const auto& peer : waiting)
    ASSERT_TRUE(peer->Connect(Server->Port()));
  const double cpuBefore = CpuSeconds();
  Pump(1000);
  // It took what it could and waits for the rest without spinning.
  EXPECT_LT(CpuSeconds() - cpuBefore, 0.5);
  EXPECT_EQ(Count(Log.str(), "cannot accept connections"), 1) << Log.str();
  EXPECT_LE(Server->ConnectionCount(), 4u);
  EXPECT_TRUE(Server->SaveMaps());

  limit.Restore();
  EXPECT_TRUE(SavedCell());
  EXPECT_TRUE(WaitUntil([&] { return Server->ConnectionCount() == 1 + kWaiting; }, 5000))
      << Server->ConnectionCount();
  EXPECT_EQ(Count(Log.str(), "accepting connections again"), 1) << Log.str();
  EXPECT_TRUE(anna.Client.IsConnected());
}

TEST_F(MapServerResourcesTest, AFailedSaveIsSaidOnceAndTriedAgainUntilItSucceeds) {
  Options.SaveIntervalMs = 200;
  Options.SaveRetryMs = 50;
  Start();
  // A folder in the map file's place: the written file cannot replace it.
  const QString path = Data.filePath(TMapServer::MapFileName(mkLabyrinth));
  ASSERT_TRUE(QDir().mkpath(path + "/in-the-way"));
  TPlayer anna("Anna");
  JoinAndShare(anna);
  Pump(1000);
  EXPECT_EQ(Count(Log.str(), "labyrinths.qrx"), 1) << Log.str();
  ASSERT_TRUE(QDir(path).removeRecursively());
  EXPECT_TRUE(WaitUntil([&] { return SavedCell(); }, 5000));
  EXPECT_EQ(Count(Log.str(), "the maps are saved again"), 1) << Log.str();
}

TEST_F(MapServerResourcesTest, RefusalsFromOneAddressAreAFewLinesThenOneSummary) {
  Options.RefusalSummaryMs = 1000;
  Start();
  constexpr int kAttackers = 60;
  std::vector<std::unique_ptr<TRawPeer>> attackers;
  for (int i = 0; i < kAttackers; ++i) {
    attackers.push_back(std::make_unique<TRawPeer>());
    ASSERT_TRUE(attackers.back()->Connect(Server->Port()));
    ASSERT_TRUE(attackers.back()->SendBytes({0xFF, 0xFF, 0xFF, 0x7F}));  // a frame of 2 GB
  }
  ASSERT_TRUE(WaitUntil([&] { return Drops.size() == kAttackers; }, 10'000));
  const int lines = Count(Log.str(), "dropped: it announced a frame larger");
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 9);  // three a second; the attack may cross into a third second
  ASSERT_TRUE(WaitUntil(
      [&] { return Log.str().find("more refusals from 127.0.0.1") != std::string::npos; }, 5000))
      << Log.str();
  const std::string text = Log.str();
  const std::size_t summary = text.find(" more refusals from 127.0.0.1");
  const std::size_t start = text.rfind(' ', summary - 1) + 1;
  EXPECT_EQ(lines + std::stoi(text.substr(start, summary - start)), kAttackers) << text;
}

TEST_F(MapServerResourcesTest, PastTheBoundOfAllQueuesTheLargestIsLetGoFirst) {
  ASSERT_TRUE(test::WriteNoisyLabyrinths(Data.filePath(TMapServer::MapFileName(mkLabyrinth)), 5));
  Options.MaxQueueBytes = 4 << 20;  // no client alone reaches its own bound
  Options.MaxTotalQueueBytes = 1 << 20;
  Options.DrainTimeoutMs = 60'000;
  Start();
  TPlayer anna("Anna");
  anna.Client.ConnectServer(Server->Port(), "127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.IsConnected(); }));
  TRawPeer modest(4096), greedy(4096);
  ASSERT_TRUE(modest.Connect(Server->Port()));
  ASSERT_TRUE(greedy.Connect(Server->Port()));
  auto request = [](int lab) {
    TBytes body(kMapRequestBytes);
    WriteMapRequest(body.data(), MapRequestFor(mkLabyrinth, lab));
    return body;
  };
  // The modest one asks for every labyrinth once: frames shared with others.
  for (int lab = 0; lab < kLabCount; ++lab)
    ASSERT_TRUE(modest.Send(ptGetAllMap, request(lab)));
  Pump(100);
  // The greedy one changes a labyrinth before each request: every reply is
  // a frame of its own.
  for (int i = 0; i < 40; ++i) {
    TMapCellUpdate update;
    update.Kind = mkLabyrinth;
    update.X = 1 + i % 20;
    update.Y = 1 + i / 20;
    update.Cell.Exit = 1;
    if (!greedy.Send(ptUpdateMapCell, BuildMapCellUpdateBody(update)) ||
        !greedy.Send(ptGetAllMap, request(0)))
      break;  // let go
  }
  ASSERT_TRUE(WaitUntil([&] { return !Drops.empty(); }, 10'000)) << Server->QueuedBytes();
  EXPECT_NE(Drops[0].indexOf("among the largest"), -1) << Drops[0].toStdString();
  Pump(300);
  EXPECT_EQ(Drops.size(), 1u);
  EXPECT_LE(Server->QueuedBytes(), Options.MaxTotalQueueBytes);
  // The modest one is still there: it is sent what it asks for.
  EXPECT_EQ(Server->ConnectionCount(), 2u);
  ASSERT_TRUE(modest.Send(ptGetAllMap, request(2)));
  Pump(100);
  EXPECT_EQ(Server->ConnectionCount(), 2u);
  EXPECT_TRUE(anna.Client.IsConnected());
}

TEST_F(MapServerResourcesTest, WhatGoesToAPlayerWithinAMomentArrivesInOrder) {
  Options.CoalesceMs = 100;
  Start();
  TPlayer anna("Anna");
  JoinAndShare(anna);
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, Server->Port());
  ASSERT_TRUE(socket.waitForConnected(5000));
  TPacketPeer bob(&socket);
  TNetPlayer record;
  record.NetNick = "Bob";
  TBytes body(kNetPlayerBytes);
  WriteNetPlayer(body.data(), record);
  bob.Send(ptPlayerInfo, body);
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 1; }));
  // Cells one after another, faster than the moment: gathered, in order.
  constexpr int kCells = 20;
  for (int x = 1; x <= kCells; ++x) {
    anna.Store->CellAt(mkLabyrinth, 0, 0, x, 5).Exit = 1;
    anna.Client.ShareCell(0, x, 5);
    Pump(5);
  }
  ASSERT_TRUE(WaitUntil([&] { return bob.Count(ptUpdateCell) == kCells; }, 5000))
      << bob.Count(ptUpdateCell);
  std::vector<int> order;
  for (const TBytes& packet : bob.Received) {
    if (packet[0] == ptUpdateCell)
      order.push_back(ReadNetPlayer(packet.data() + kPacketHeaderBytes).X);
  }
  std::vector<int> sent(kCells);
  std::iota(sent.begin(), sent.end(), 1);
  EXPECT_EQ(order, sent);
}

}  // namespace
}  // namespace kronvel::test

// The map server program with many players on loopback, each of them finding
// a cell a second: how long a cell takes from its finder to every other
// player of the labyrinth, whether any is lost, and what the server holds in
// memory. The players answer the server's questions and ask for the whole
// map after each, as the program does. One run of a fixed length.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "net/Framing.h"
#include "net/NetUtils.h"

namespace kronvel {
namespace {

constexpr int kCellsPerLevel = 900;

// QCoreApplication keeps references to argc and argv, so both are static and outlive it; it is
// made on the first call and never deleted.
QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "bench_MapServerBench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* application = new QCoreApplication(argc, argv);
  return *application;
}

// One update of one finder. Remaining starts at the number of other players and goes down with
// each arrival; what is left above zero at the end was not delivered.
struct TDelivery {
  std::atomic<qint64> SentNs = 0;
  std::atomic<int> Remaining = 0;
};

// The measurements shared by all players.
struct TLoad {
  TLoad(int players, int seconds) : Seconds(seconds), Deliveries(players) {
    for (auto& updates : Deliveries)
      updates = std::make_unique<TDelivery[]>(seconds);
  }
  QElapsedTimer Clock;
  int Seconds;
  std::vector<std::unique_ptr<TDelivery[]>> Deliveries;  // per finder, per update
  std::atomic<long long> WholeMaps = 0;
  std::atomic<long long> Strays = 0;  // updates nobody sent, or delivered twice
};

// One client on its own socket: it sends cells with Find and takes in what the server sends
// through Read, Handle and Arrived. `latencies` belongs to the player's group and is used by that
// group's thread alone while the run lasts, so it needs no lock; the counters in TLoad are shared
// by all threads and are atomic.
class TBenchPlayer {
 public:
  TBenchPlayer(int index, TLoad& load, std::vector<double>& latencies)
      : Index(index), Load(load), LatenciesMs(latencies) {
    Player.NetNick = "bench" + std::to_string(index);
    Player.NetAddress = "127.0.0.1";
    QObject::connect(&Socket, &QTcpSocket::readyRead, &Socket, [this] { Read(); });
    // Turns off the gathering of small writes (Nagle), which would add its own delay to the
    // measured times.
    QObject::connect(&Socket, &QTcpSocket::connected, &Socket,
                     [this] { Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
  }
  QTcpSocket Socket;
  int ListSize = -1;

  // Arrived turns the cell back into the number. Update 1234, given more than one level, has level
  // 1 and a rest of 334, so X = 12 and Y = 5; back again, 900 + 11 * 30 + 4 = 1234.
  void Find(int update) {
    // The update's number is its cell: level, x and y.
    Player.Level = update / kCellsPerLevel % kLevelCount;
    Player.X = static_cast<std::uint8_t>(1 + update % kCellsPerLevel / 30);
    Player.Y = static_cast<std::uint8_t>(1 + update % 30);
    TMapCell cell;
    cell.Known = 1;
    cell.Top = wkWall;
    const std::vector<std::uint8_t> body = BuildUpdateCellBody(Player, cell);
    Send(ptUpdateCell, body.data(), body.size());
  }

 private:
  void Send(TPacketType type, const std::uint8_t* body, std::size_t size) {
    const std::vector<std::uint8_t> packet = BuildPacket(type, body, size);
    const std::vector<std::uint8_t> frame = BuildFrame(packet.data(), packet.size());
    Socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
  }

  void Read() {
    const QByteArray bytes = Socket.readAll();
    ReceiveFrames(Receive, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()),
                  [this](const std::uint8_t* payload, std::size_t size) {
                    Handle(payload, size);
                    return TFrameVerdict::Taken;
                  });
  }

  void Handle(const std::uint8_t* payload, std::size_t size) {
    const auto packet = ReadPacket(payload, size);
    if (!packet)
      return;
    if (packet->Type == ptGetPlayerInfo) {
      std::uint8_t record[kNetPlayerBytes];
      WriteNetPlayer(record, Player);
      Send(ptPlayerInfo, record, sizeof record);
      QTimer::singleShot(500, &Socket, [this] {
        std::uint8_t request[kMapRequestBytes];
        WriteMapRequest(request, MapRequestFor(mkLabyrinth, 0));
        Send(ptGetAllMap, request, sizeof request);
      });
    } else if (packet->Type == ptSendPlayerList && packet->BodySize >= 4) {
      // The count is little-endian: the bytes 243 and 1 give 243 + 256 = 499, the full list for
      // 500 players.
      ListSize = static_cast<int>(packet->Body[0] | packet->Body[1] << 8);
    } else if (packet->Type == ptReciveAllMap) {
      ++Load.WholeMaps;
    } else if (packet->Type == ptUpdateCell && packet->BodySize >= kNetPlayerBytes) {
      Arrived(ReadNetPlayer(packet->Body));
    }
  }

  void Arrived(const TNetPlayer& finder) {
    const int sender = std::atoi(finder.NetNick.c_str() + 5);
    const int update = finder.Level * kCellsPerLevel + (finder.X - 1) * 30 + (finder.Y - 1);
    if (sender < 0 || sender >= static_cast<int>(Load.Deliveries.size()) || sender == Index) {
      ++Load.Strays;
      return;
    }
    // Update numbers wrap at the cells of a labyrinth: take the latest one of this cell.
    int latest = -1;
    // A cell comes round again after kLevelCount * 900 updates. In a 5 second run update 3 has
    // itself as the only candidate, and a cell numbered 5 or more has none and counts as a stray.
    for (int candidate = update; candidate < Load.Seconds;
         candidate += kLevelCount * kCellsPerLevel) {
      latest = candidate;
    }
    if (latest < 0) {
      ++Load.Strays;
      return;
    }
    TDelivery& delivery = Load.Deliveries[sender][latest];
    // fetch_sub returns the value before the subtraction, so just one arrival sees 1, even with
    // several threads. That one records the latency, which is thus the time to the last expected
    // arrival, one value per update.
    const int remaining = delivery.Remaining.fetch_sub(1);
    if (remaining <= 0) {
      ++Load.Strays;
    } else if (remaining == 1) {
      LatenciesMs.push_back(static_cast<double>(Load.Clock.nsecsElapsed() - delivery.SentNs) / 1e6);
    }
  }

  int Index;
  TLoad& Load;
  std::vector<double>& LatenciesMs;
  TNetPlayer Player;
  TReceiveState Receive;
};

// `field` includes the colon, as in "VmRSS:". The kernel gives kB, so a line with 51200 kB returns
// 50. A result of -1 means that the file or the line could not be read.
double ServerMemoryMb(qint64 pid, const char* field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field)))
                 .trimmed()
                 .split(' ')[0]
                 .toDouble() /
             1024.0;
  }
  return -1;
}

// User and system time of the server so far.
double ServerCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray text = stat.readAll();
  // The process name stands in parentheses and may itself contain spaces, so the split starts
  // after the last one. Field 0 is then the state, and 11 and 12 are user and system time in clock
  // ticks.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13)
    return -1;
  return (fields[11].toDouble() + fields[12].toDouble()) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty())
    return -1;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Each player needs a descriptor of his own in this process. Called before the server starts, it
// also raises the limit the server inherits.
void RaiseFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// One group of players with its own thread and event loop: the players of
// one process would otherwise wait for each other's reads.
struct TGroup {
  std::vector<double> LatenciesMs;
  // Set after Failed, and polled by the main thread, which reads the other two members once the
  // group's thread has ended.
  std::atomic<bool> Joined = false;
  bool Failed = false;
};

// Takes every step-th player from `first` on: of 500 players in 8 groups, group 3 has 3, 11 and so
// on to 499. The sockets are made, used and destroyed in this one thread, as Qt asks of them.
void RunGroup(TLoad& load, TGroup& group, int first, int players, int step, quint16 port,
              const std::atomic<qint64>& startMs) {
  std::vector<std::unique_ptr<TBenchPlayer>> mine;
  for (int i = first; i < players; i += step) {
    mine.push_back(std::make_unique<TBenchPlayer>(i, load, group.LatenciesMs));
    mine.back()->Socket.connectToHost(QHostAddress::LocalHost, port);
  }
  // A player is known to the server once he has the list of all others.
  const qint64 joinDeadline = load.Clock.elapsed() + 20000;
  auto allListed = [&] {
    return std::all_of(mine.begin(), mine.end(),
                       [&](const auto& player) { return player->ListSize == players - 1; });
  };
  QEventLoop loop;
  // Player i finds a cell every second, at i/players of the second.
  int update = 0;
  std::size_t next = 0;
  std::function<void()> sendNext = [&] {
    if (update == load.Seconds) {
      QTimer::singleShot(3000, &loop, &QEventLoop::quit);
      return;
    }
    const int index = first + static_cast<int>(next) * step;
    // Player 250 of 500 sends update 2 at startMs + 2000 + 500. The time is reckoned from the
    // start, not from the last send, so delays do not add up.
    const qint64 due = startMs + update * 1000 + static_cast<qint64>(index) * 1000 / players;
    const qint64 wait = due - load.Clock.elapsed();
    if (wait > 0) {
      QTimer::singleShot(static_cast<int>(wait), Qt::PreciseTimer, &loop, sendNext);
      return;
    }
    TDelivery& delivery = load.Deliveries[index][update];
    // Both are set before the cell goes out, since a player in another thread may receive it at
    // once.
    delivery.Remaining = players - 1;
    delivery.SentNs = load.Clock.nsecsElapsed();
    mine[next]->Find(update);
    mine[next]->Socket.flush();
    if (++next == mine.size()) {
      next = 0;
      ++update;
    }
    // Goes back through the event loop, so that waiting reads get their turn between sends and
    // late sends do not nest.
    QTimer::singleShot(0, &loop, sendNext);
  };
  QTimer waiting;
  QObject::connect(&waiting, &QTimer::timeout, &loop, [&] {
    if (!group.Joined) {
      if (!allListed() && load.Clock.elapsed() < joinDeadline)
        return;
      // A group that missed the deadline reports itself joined as well; otherwise the main thread
      // would wait for it forever.
      group.Failed = !allListed();
      group.Joined = true;
    }
    if (startMs.load() == 0)
      return;
    waiting.stop();
    if (group.Failed) {
      loop.quit();
    } else {
      sendNext();
    }
  });
  waiting.start(5);
  loop.exec();
  mine.clear();
}

// Has to run while the server is still alive: its memory and CPU time come from /proc and are gone
// with the process. `complete` equals `updates` when every cell reached all other players, 500 * 5
// = 2500 in the registered run.
void Report(benchmark::State& state, const TLoad& load, const std::vector<TGroup>& groups,
            qint64 serverPid, double joinedRss, double joinedCpu) {
  std::vector<double> latencies;
  for (const TGroup& group : groups) {
    latencies.insert(latencies.end(), group.LatenciesMs.begin(), group.LatenciesMs.end());
  }
  long long dropped = 0;
  for (const auto& updates : load.Deliveries) {
    for (int i = 0; i < load.Seconds; ++i)
      dropped += updates[i].Remaining;
  }
  const double medianMs = Percentile(latencies, 0.5);
  state.SetIterationTime(medianMs / 1000.0);
  state.counters["median_ms"] = medianMs;
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = Percentile(latencies, 1.0);
  state.counters["updates"] =
      static_cast<double>(static_cast<int>(load.Deliveries.size()) * load.Seconds);
  state.counters["complete"] = static_cast<double>(latencies.size());
  state.counters["dropped"] = static_cast<double>(dropped);
  state.counters["strays"] = static_cast<double>(load.Strays);
  state.counters["whole_maps"] = static_cast<double>(load.WholeMaps);
  state.counters["server_cpu_s"] = ServerCpuSeconds(serverPid) - joinedCpu;
  state.counters["server_rss_MB"] = ServerMemoryMb(serverPid, "VmRSS:");
  state.counters["server_joined_rss_MB"] = joinedRss;
  state.counters["server_peak_MB"] = ServerMemoryMb(serverPid, "VmHWM:");
}

void BM_MapServerCellRelay(benchmark::State& state) {
  Application();
  RaiseFileLimit();
  const int players = static_cast<int>(state.range(0));
  const int seconds = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  for (auto _ : state) {
    QTemporaryDir data;
    QProcess server;
    // Port 0 lets the system choose a free port; the server's first line of output ends in a colon
    // and that number, read below.
    server.start(KRONVEL_MAPSERVER, {"--port", "0", "--data", data.path()});
    if (!server.waitForReadyRead(10000)) {
      state.SkipWithError("the map server did not start");
      return;
    }
    const auto port = static_cast<quint16>(server.readLine().trimmed().split(':').last().toUInt());

    TLoad load(players, seconds);
    load.Clock.start();
    std::atomic<qint64> startMs = 0;
    // Sized once for good: TGroup holds an atomic and cannot be moved, and the threads keep
    // references to the entries.
    std::vector<TGroup> groups(static_cast<std::size_t>(threads));
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back(QThread::create([&, t] {
        RunGroup(load, groups[static_cast<std::size_t>(t)], t, players, threads, port, startMs);
      }));
      workers.back()->start();
    }
    while (!std::all_of(groups.begin(), groups.end(),
                        [](const TGroup& g) { return g.Joined.load(); })) {
      QThread::msleep(5);
    }
    const double joinedRss = ServerMemoryMb(server.processId(), "VmRSS:");
    const double joinedCpu = ServerCpuSeconds(server.processId());
    // Any value but 0 starts the groups. The 100 ms ahead give each of them time to notice it on
    // its 5 ms timer before the first cell is due.
    startMs = load.Clock.elapsed() + 100;
    for (auto& worker : workers)
      worker->wait();
    if (std::any_of(groups.begin(), groups.end(), [](const TGroup& g) { return g.Failed; })) {
      std::cerr << server.readAllStandardError().toStdString();
      state.SkipWithError("not every player joined");
      return;
    }

    Report(state, load, groups, server.processId(), joinedRss, joinedCpu);

    server.terminate();
    if (!server.waitForFinished(10000))
      server.kill();
  }
}
BENCHMARK(BM_MapServerCellRelay)
    ->Args({500, 5, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kronvel

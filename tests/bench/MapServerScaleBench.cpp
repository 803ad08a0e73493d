// The map server program with thousands of players on loopback, spread over
// every map of every kind, each finding a cell every few seconds: how long a
// cell takes from its finder to each other player of the same map, whether
// any is lost, and what the server holds in memory. The players answer the
// server's questions and ask for their whole map after each, as the program
// does.
//
//   bench_MapServerScaleBench --clients 10000 --interval-ms 5000 --seconds 30
//                             [--threads 8] [--server-arg ARG]... [--server-cores 0-5]
//                             [--server-program PATH] [benchmark flags]
//
// The server is started from the build (or PATH); the open-file limit of this
// process (and so of the server) is raised to what the clients need, within
// the hard limit. Everything runs on 127.0.0.1 and ends by itself.
//
// With --server-cores the server runs on those cores alone; run the bench
// itself on the others (taskset -c 6-14 ...) so that the server's CPU time
// is what it does, not what the players' programs beside it leave it. The
// server's CPU time is counted from /proc, apart from the players'.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "map/TMapStore.h"
#include "net/Framing.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/NetUtils.h"

namespace kronvel {
namespace {

// Players go round the 16 maps: 4 labyrinths, 4 castles, 8 forests.
constexpr int kMaps = kLabCount + kCastleCount + kForestCount;
constexpr int kListLimit = 1260;

struct TSettings {
  int Clients = 500;
  int IntervalMs = 5000;
  int Seconds = 10;
  int Threads = 8;
  std::vector<std::string> ServerArgs;
  std::string ServerCores;  // "0-5,8": the cores the server runs on; empty: any
  std::string ServerProgram = KRONVEL_MAPSERVER;
};

TSettings& Settings() {
  static TSettings settings;
  return settings;
}

struct TMapOf {
  TMapKind Kind;
  int Index;
};

TMapOf MapOfSlot(int slot) {
  if (slot < kLabCount)
    return {mkLabyrinth, slot};
  if (slot < kLabCount + kCastleCount)
    return {mkCastle, slot - kLabCount};
  return {mkForest, slot - kLabCount - kCastleCount};
}

int CellsOf(TMapKind kind) {
  return TMapStore::MapSize(kind) * TMapStore::MapSize(kind) * TMapStore::LevelCount(kind);
}

// A cell number of a map as level, x and y, and back.
struct TPlace {
  int Level, X, Y;
};
TPlace PlaceOf(TMapKind kind, int cell) {
  const int size = TMapStore::MapSize(kind);
  return {cell / (size * size), 1 + cell % (size * size) / size, 1 + cell % size};
}
int CellOf(TMapKind kind, int level, int x, int y) {
  const int size = TMapStore::MapSize(kind);
  return level * size * size + (x - 1) * size + (y - 1);
}

// What every player shares: when each update was sent and how many got it.
struct TLoad {
  int Clients = 0;
  int Updates = 0;  // per player
  std::chrono::steady_clock::time_point Start;
  std::unique_ptr<std::atomic<std::int64_t>[]> SentNs;  // [player * Updates + update]
  std::atomic<long long> Strays = 0;
  std::atomic<long long> Foreign = 0;
  std::atomic<long long> Lost = 0;  // connections the server closed
  std::atomic<long long> WholeMaps = 0;
  std::atomic<int> Joined = 0;
  std::atomic<bool> Go = false;
  std::atomic<std::int64_t> GoNs = 0;

  std::int64_t Now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                Start)
        .count();
  }
  int PlayersOn(int slot) const { return Clients / kMaps + (slot < Clients % kMaps ? 1 : 0); }
};

class TClient {
 public:
  TClient(int index, TLoad& load) : Index(index), Load(load) {
    const TMapOf map = MapOfSlot(index % kMaps);
    Map = map;
    Player.NetNick = "b" + std::to_string(index);
    Player.NetAddress = "127.0.0.1";
    Player.Kind = static_cast<std::uint8_t>(map.Kind);
    // Every player has a labyrinth selected, whatever he walks now, and gets
    // its cells too.
    Player.LabNo =
        static_cast<std::uint8_t>(map.Kind == mkLabyrinth ? map.Index : index % kLabCount);
    Player.CastleNo = static_cast<std::uint8_t>(map.Kind == mkCastle ? map.Index : 0);
    Player.ForestNo = static_cast<std::uint8_t>(map.Kind == mkForest ? map.Index : 0);
  }
  int Index;
  TLoad& Load;
  TMapOf Map;
  int Descriptor = -1;
  int ListSize = -1;
  bool Shared = false;  // a castle or forest player has sent his first cell
  bool Closed = false;
  std::int64_t MapRequestNs = -1;
  std::vector<std::uint8_t> Outbox;
  // Of the player's thread: the arrivals it saw and how many of each update
  // (counted apart from the other threads, so that they do not contend).
  std::vector<double>* Latencies = nullptr;
  std::vector<int>* Received = nullptr;
  std::vector<double>* Bytes = nullptr;  // [packet type]: bytes received

  bool Connect(std::uint16_t port) {
    Descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int one = 1;
    setsockopt(Descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(Descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
           errno == EINPROGRESS;
  }

  // The update's number is its cell: players of one map have cells of their own.
  void Find(int update) {
    const int cell = Index / kMaps * Load.Updates + update;
    const TPlace place = PlaceOf(Map.Kind, cell);
    SendCell(place);
  }

  // A first cell outside the measured ones: from then on the server relays
  // castle and forest cells to this player.
  void Warm() {
    if (Map.Kind != mkLabyrinth)
      SendCell(PlaceOf(Map.Kind, CellsOf(Map.Kind) - 1));
    Shared = true;
  }

  void Read(std::uint8_t* buffer, std::size_t capacity) {
    for (;;) {
      const ssize_t got = ::recv(Descriptor, buffer, capacity, 0);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        if (!Closed)
          ++Load.Lost;
        Closed = true;
        return;
      }
      if (got < 0)
        return;
      ReceiveFrames(Receive, buffer, static_cast<std::size_t>(got),
                    [this](const std::uint8_t* payload, std::size_t size) {
                      Handle(payload, size);
                      return TFrameVerdict::Taken;
                    });
      if (static_cast<std::size_t>(got) < capacity)
        return;
    }
  }

  void Flush() {
    while (!Outbox.empty() && !Closed) {
      const ssize_t sent = ::send(Descriptor, Outbox.data(), Outbox.size(), MSG_NOSIGNAL);
      if (sent <= 0)
        return;
      Outbox.erase(Outbox.begin(), Outbox.begin() + sent);
    }
  }

  void Send(TPacketType type, const std::uint8_t* body, std::size_t size) {
    const std::vector<std::uint8_t> packet = BuildPacket(type, body, size);
    const std::vector<std::uint8_t> frame = BuildFrame(packet.data(), packet.size());
    Outbox.insert(Outbox.end(), frame.begin(), frame.end());
    Flush();
  }

 private:
  void SendCell(const TPlace& place) {
    TMapCell cell = TMapStore::BlankCell(Map.Kind, place.X, place.Y);
    cell.Known = 1;
    cell.Top = wkWall;
    if (Map.Kind == mkLabyrinth) {
      Player.Level = place.Level;
      Player.X = static_cast<std::uint8_t>(place.X);
      Player.Y = static_cast<std::uint8_t>(place.Y);
      const std::vector<std::uint8_t> body = BuildUpdateCellBody(Player, cell);
      Send(ptUpdateCell, body.data(), body.size());
      return;
    }
    const std::vector<std::uint8_t> body =
        BuildMapCellUpdateBody({Map.Kind, Map.Index, place.Level, place.X, place.Y, cell});
    Send(ptUpdateMapCell, body.data(), body.size());
  }

  void Handle(const std::uint8_t* payload, std::size_t size) {
    const auto packet = ReadPacket(payload, size);
    if (!packet)
      return;
    // What the server sends while the cells go round.
    if (Load.GoNs.load(std::memory_order_relaxed) > 0)
      (*Bytes)[static_cast<std::uint8_t>(packet->Type)] += static_cast<double>(size);
    switch (packet->Type) {
      case ptGetPlayerInfo: {
        std::uint8_t record[kNetPlayerBytes];
        WriteNetPlayer(record, Player);
        Send(ptPlayerInfo, record, sizeof record);
        MapRequestNs = Load.Now() + 500'000'000;  // as the program: half a second later
        break;
      }
      case ptSendPlayerList:
        if (packet->BodySize >= 4)
          ListSize = packet->Body[0] | packet->Body[1] << 8;
        break;
      case ptReciveAllMap:
        ++Load.WholeMaps;
        break;
      case ptUpdateCell:
        if (packet->BodySize == kUpdateCellBytes) {
          const TNetPlayer finder = ReadNetPlayer(packet->Body);
          Arrived(mkLabyrinth, finder.LabNo, CellOf(mkLabyrinth, finder.Level, finder.X, finder.Y));
        }
        break;
      case ptUpdateMapCell:
        if (const auto update = ReadMapCellUpdate(packet->Body, packet->BodySize)) {
          Arrived(update->Kind, update->Index,
                  CellOf(update->Kind, update->Level, update->X, update->Y));
        }
        break;
      default:
        break;
    }
  }

  void Arrived(TMapKind kind, int index, int cell) {
    if (cell == CellsOf(kind) - 1)
      return;  // a first cell
    const int slot = kind == mkLabyrinth ? index
                     : kind == mkCastle  ? kLabCount + index
                                         : kLabCount + kCastleCount + index;
    const int sender = cell / Load.Updates * kMaps + slot;
    const int update = cell % Load.Updates;
    if (slot != Index % kMaps) {
      ++Load.Foreign;  // the labyrinth of a castle or forest player's selection
      return;
    }
    if (sender >= Load.Clients || sender == Index) {
      ++Load.Strays;
      return;
    }
    const std::size_t at = static_cast<std::size_t>(sender) * Load.Updates + update;
    const std::int64_t sent = Load.SentNs[at].load();
    if (sent == 0) {
      ++Load.Strays;
      return;
    }
    ++(*Received)[at];
    Latencies->push_back(static_cast<double>(Load.Now() - sent) / 1e6);
  }

  TNetPlayer Player;
  TReceiveState Receive;
};

// What one thread's players received: each arrival's delay, and how many
// players got each update.
struct TGroupResult {
  std::vector<double> Latencies;
  std::vector<int> Received;                             // [player * Updates + update]
  std::vector<double> Bytes = std::vector<double>(256);  // [packet type]
};

// One thread's players, on an epoll of their own.
void RunGroup(TLoad& load, const std::vector<TClient*>& clients, TGroupResult& result) {
  const TSettings& settings = Settings();
  const int poll = epoll_create1(0);
  result.Received.assign(static_cast<std::size_t>(load.Clients) * load.Updates, 0);
  for (TClient* client : clients) {
    client->Latencies = &result.Latencies;
    client->Received = &result.Received;
    client->Bytes = &result.Bytes;
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.ptr = client;
    epoll_ctl(poll, EPOLL_CTL_ADD, client->Descriptor, &event);
  }
  std::vector<std::uint8_t> buffer(256 * 1024);
  std::vector<epoll_event> events(512);
  const int listSize = std::min(load.Clients - 1, kListLimit);
  bool joined = false, warmed = false;
  int update = 0;
  std::size_t next = 0;
  const std::int64_t interval = static_cast<std::int64_t>(settings.IntervalMs) * 1'000'000;
  std::int64_t endNs = -1, nextScanNs = 0;
  const std::int64_t giveUpNs = load.Now() + 120'000'000'000;  // joining takes at most this
  for (;;) {
    const std::int64_t now = load.Now();
    if (!joined && (now > giveUpNs || std::all_of(clients.begin(), clients.end(), [&](TClient* c) {
                      return c->ListSize == listSize || c->Closed;
                    }))) {
      joined = true;
      ++load.Joined;
    }
    if (joined && !warmed && load.Go) {
      for (TClient* client : clients)
        client->Warm();
      warmed = true;
    }
    // Player i finds his cells at i/clients of each interval.
    const std::int64_t go = load.GoNs.load();
    while (warmed && go > 0 && update < load.Updates) {
      TClient* client = clients[next];
      const std::int64_t due = go + update * interval + interval * client->Index / load.Clients;
      if (due > now)
        break;
      load.SentNs[static_cast<std::size_t>(client->Index) * load.Updates + update] = load.Now();
      client->Find(update);
      if (++next == clients.size()) {
        next = 0;
        ++update;
      }
    }
    if (update == load.Updates && endNs < 0)
      endNs = now + 3'000'000'000;  // the last ones arrive
    if ((endNs > 0 && now > endNs) || (!load.Go && load.GoNs < 0))
      break;
    // The map requests are looked for once a millisecond, not on every turn
    // of this loop, whose time is the arrivals'.
    for (std::size_t i = 0; now >= nextScanNs && i < clients.size(); ++i) {
      TClient* client = clients[i];
      if (client->MapRequestNs > 0 && client->MapRequestNs <= now) {
        client->MapRequestNs = -1;
        std::uint8_t request[kMapRequestBytes];
        WriteMapRequest(request, MapRequestFor(client->Map.Kind, client->Map.Index));
        client->Send(ptGetAllMap, request, sizeof request);
      }
    }
    if (now >= nextScanNs)
      nextScanNs = now + 1'000'000;
    const int ready = epoll_wait(poll, events.data(), static_cast<int>(events.size()), 1);
    for (int i = 0; i < ready; ++i) {
      auto* client = static_cast<TClient*>(events[static_cast<std::size_t>(i)].data.ptr);
      client->Read(buffer.data(), buffer.size());
      client->Flush();
    }
  }
  close(poll);
}

double ServerMemoryMb(pid_t pid, const char* field) {
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!status)
    return -1;
  char line[256];
  double value = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, std::strlen(field)) == 0)
      value = std::atof(line + std::strlen(field)) / 1024.0;
  }
  std::fclose(status);
  return value;
}

double ServerCpuSeconds(pid_t pid) {
  FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!stat)
    return -1;
  char text[1024] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  const char* fields = std::strrchr(text, ')');
  if (!fields || got == 0)
    return -1;
  unsigned long user = 0, system = 0;
  // Fields after the name: state, then 10 numbers, then utime and stime.
  if (std::sscanf(fields + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                  &system) != 2)
    return -1;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double>& values, double share) {
  if (values.empty())
    return -1;
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// Enough descriptors for the clients here and the server's side of them,
// never past the hard limit.
bool RaiseFileLimit(int clients) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t wanted = static_cast<rlim_t>(clients) + 256;
  limit.rlim_cur = std::min(std::max(limit.rlim_cur, wanted), limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur >= wanted;
}

// This process (a forked server before it starts) on the cores of a list
// such as "0-5,8".
void PinTo(const std::string& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::size_t at = 0;
  while (at < cores.size()) {
    const std::size_t comma = std::min(cores.find(',', at), cores.size());
    const std::string part = cores.substr(at, comma - at);
    const std::size_t dash = part.find('-');
    const int first = std::atoi(part.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(part.c_str() + dash + 1);
    for (int core = first; core <= last && core < CPU_SETSIZE; ++core)
      CPU_SET(core, &set);
    at = comma + 1;
  }
  sched_setaffinity(0, sizeof set, &set);
}

// The server program, its port read from its first line of output.
struct TServerProcess {
  pid_t Pid = -1;
  std::uint16_t Port = 0;

  bool Start(const std::string& data, int clients) {
    int output[2];
    if (pipe(output) != 0)
      return false;
    std::vector<std::string> args = {
        Settings().ServerProgram,     "--port", "0", "--data", data, "--max-clients",
        std::to_string(clients + 100)};
    for (const std::string& arg : Settings().ServerArgs)
      args.push_back(arg);
    Pid = fork();
    if (Pid == 0) {
      if (!Settings().ServerCores.empty())
        PinTo(Settings().ServerCores);
      dup2(output[1], STDOUT_FILENO);
      close(output[0]);
      std::vector<char*> argv;
      for (std::string& arg : args)
        argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(output[1]);
    std::string line;
    char c = 0;
    while (read(output[0], &c, 1) == 1 && c != '\n')
      line += c;
    close(output[0]);
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos)
      return false;
    Port = static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
    return Port != 0;
  }
  void Stop() {
    if (Pid <= 0)
      return;
    kill(Pid, SIGTERM);
    int status = 0;
    for (int wait = 0; wait < 100 && waitpid(Pid, &status, WNOHANG) == 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(Pid, &status, WNOHANG) == 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, &status, 0);
    }
    Pid = -1;
  }
};

void Report(benchmark::State& state, TLoad& load, const std::vector<TGroupResult>& groups,
            pid_t server, double joinedRss, double joinedCpu) {
  std::vector<double> latencies;
  for (const TGroupResult& group : groups)
    latencies.insert(latencies.end(), group.Latencies.begin(), group.Latencies.end());
  long long expected = 0, dropped = 0;
  for (int player = 0; player < load.Clients; ++player) {
    const int mates = load.PlayersOn(player % kMaps) - 1;
    for (int update = 0; update < load.Updates; ++update) {
      const std::size_t at = static_cast<std::size_t>(player) * load.Updates + update;
      expected += mates;
      int received = 0;
      for (const TGroupResult& group : groups)
        received += group.Received[at];
      dropped += std::max(0, mates - received);
    }
  }
  // What the players were sent while the cells went round, by kind: cells,
  // player lists, whole maps.
  double cellBytes = 0, listBytes = 0, mapBytes = 0, allBytes = 0;
  for (const TGroupResult& group : groups) {
    cellBytes += group.Bytes[ptUpdateCell] + group.Bytes[ptUpdateMapCell];
    listBytes += group.Bytes[ptSendPlayerList];
    mapBytes += group.Bytes[ptReciveAllMap];
    for (double bytes : group.Bytes)
      allBytes += bytes;
  }
  state.counters["cell_MB"] = cellBytes / 1e6;
  state.counters["list_MB"] = listBytes / 1e6;
  state.counters["whole_map_MB"] = mapBytes / 1e6;
  state.counters["received_MB"] = allBytes / 1e6;
  const double medianMs = Percentile(latencies, 0.5);
  state.SetIterationTime(std::max(medianMs, 0.0) / 1000.0);
  state.counters["median_ms"] = medianMs;
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = Percentile(latencies, 1.0);
  state.counters["deliveries"] = static_cast<double>(expected);
  state.counters["dropped"] = static_cast<double>(dropped);
  state.counters["strays"] = static_cast<double>(load.Strays);
  state.counters["other_map"] = static_cast<double>(load.Foreign);
  state.counters["lost_clients"] = static_cast<double>(load.Lost);
  state.counters["whole_maps"] = static_cast<double>(load.WholeMaps);
  const double serverCpu = ServerCpuSeconds(server) - joinedCpu;
  state.counters["server_cpu_s"] = serverCpu;
  state.counters["server_cpu_s_per_M"] =
      expected > 0 ? serverCpu * 1e6 / static_cast<double>(expected) : -1;
  state.counters["server_joined_rss_MB"] = joinedRss;
  state.counters["server_peak_MB"] = ServerMemoryMb(server, "VmHWM:");
}

void BM_MapServerScale(benchmark::State& state) {
  const TSettings& settings = Settings();
  if (!RaiseFileLimit(settings.Clients)) {
    state.SkipWithError("the open-file limit is too low for that many clients");
    return;
  }
  for (auto _ : state) {
    TLoad load;
    load.Clients = settings.Clients;
    load.Updates = std::max(1, settings.Seconds * 1000 / settings.IntervalMs);
    const int perMap = load.PlayersOn(0);
    if (perMap * load.Updates >= CellsOf(mkLabyrinth)) {
      state.SkipWithError("too many updates for the cells of a labyrinth: shorten the run");
      return;
    }
    const std::size_t updates = static_cast<std::size_t>(load.Clients) * load.Updates;
    load.SentNs = std::make_unique<std::atomic<std::int64_t>[]>(updates);
    load.Start = std::chrono::steady_clock::now();
    const auto data = std::filesystem::temp_directory_path() /
                      ("kronvel_scale_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    TServerProcess server;
    if (!server.Start(data.string(), settings.Clients)) {
      state.SkipWithError("the map server did not start");
      return;
    }
    std::vector<std::unique_ptr<TClient>> clients;
    for (int i = 0; i < settings.Clients; ++i) {
      clients.push_back(std::make_unique<TClient>(i, load));
      if (!clients.back()->Connect(server.Port)) {
        state.SkipWithError("a client could not connect");
        server.Stop();
        return;
      }
      if (i % 200 == 199)  // the server's listen queue is long, not endless
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<TGroupResult> results(static_cast<std::size_t>(settings.Threads));
    std::vector<std::thread> threads;
    for (int t = 0; t < settings.Threads; ++t) {
      std::vector<TClient*> mine;
      for (int i = t; i < settings.Clients; i += settings.Threads)
        mine.push_back(clients[static_cast<std::size_t>(i)].get());
      threads.emplace_back(RunGroup, std::ref(load), mine,
                           std::ref(results[static_cast<std::size_t>(t)]));
    }
    while (load.Joined < settings.Threads)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double joinedRss = ServerMemoryMb(server.Pid, "VmRSS:");
    const double joinedCpu = ServerCpuSeconds(server.Pid);
    // The phases on the error output, for a profiler started beside the run.
    std::cerr << "bench: all joined, the cells begin" << std::endl;
    load.Go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first cells go round
    load.GoNs = load.Now() + 100'000'000;
    for (std::thread& thread : threads)
      thread.join();
    std::cerr << "bench: the cells are done" << std::endl;
    Report(state, load, results, server.Pid, joinedRss, joinedCpu);
    server.Stop();
    for (const auto& client : clients)
      close(client->Descriptor);
    std::filesystem::remove_all(data);
  }
}

}  // namespace
}  // namespace kronvel

int main(int argc, char** argv) {
  kronvel::TSettings& settings = kronvel::Settings();
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (arg == "--clients")
      settings.Clients = std::clamp(value(), 2, 20000);
    else if (arg == "--interval-ms")
      settings.IntervalMs = std::clamp(value(), 10, 60000);
    else if (arg == "--seconds")
      settings.Seconds = std::clamp(value(), 1, 600);
    else if (arg == "--threads")
      settings.Threads = std::clamp(value(), 1, 64);
    else if (arg == "--server-cores" && i + 1 < argc)
      settings.ServerCores = argv[++i];
    else if (arg == "--server-program" && i + 1 < argc)
      settings.ServerProgram = argv[++i];
    else if (arg == "--server-arg" && i + 1 < argc)
      settings.ServerArgs.push_back(argv[++i]);
    else
      rest.push_back(argv[i]);
  }
  settings.Threads = std::min(settings.Threads, settings.Clients);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  const std::string name = "BM_MapServerScale/clients:" + std::to_string(settings.Clients) +
                           "/interval_ms:" + std::to_string(settings.IntervalMs) +
                           "/seconds:" + std::to_string(settings.Seconds);
  benchmark::RegisterBenchmark(name.c_str(), kronvel::BM_MapServerScale)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

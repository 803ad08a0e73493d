#include "TMapServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>

#include "SocketAddresses.h"
#include "map/MapFile.h"
#include "net/AddressKey.h"
#include "net/FrameMemory.h"

namespace kronvel {
namespace {

// One event reads at most 4 × 64 KiB = 256 KiB from a client. What is left stays in the socket,
// and the level-triggered poll set reports it again.
constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr int kReadsPerEvent = 4;  // then the others get their turn
constexpr std::size_t kPiecesPerWrite = 64;

constexpr int kEventsPerWait = 512;
constexpr int kWaitsPerWake = 8;       // then the timers get their turn
constexpr int kAcceptsPerEvent = 256;  // then the players get their turn
constexpr int kTrimIntervalMs = 10'000;
// Queues past the total bound are let go until the rest hold this share of it.
constexpr std::size_t kQueueRefillPercent = 75;

bool OutOfResources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

TMapServer::TMapServer(TMapServerOptions options, QObject* parent)
    : QObject(parent),
      Options(std::move(options)),
      Maps(TMapStore::Create()),
      Hub(*Maps, *this, Options.Limits),
      ReadBuffer(kReadChunkBytes),
      Writer(Options.WriterThreads),
      Refusals(Options.RefusalLinesPerSecond, Options.RefusalSummaryMs) {
  Clock.start();
  PollTimer.setInterval(Options.PollIntervalMs);
  connect(&PollTimer, &QTimer::timeout, this, [this] {
    EventMs = NowMs();
    Hub.AskPlayers(EventMs);
  });
  SaveTimer.setInterval(Options.SaveIntervalMs);
  connect(&SaveTimer, &QTimer::timeout, this, &TMapServer::SaveTick);
  ListTimer.setSingleShot(true);
  ListTimer.setInterval(Options.ListDelayMs);
  connect(&ListTimer, &QTimer::timeout, this, [this] {
    EventMs = NowMs();
    Hub.SendPlayerLists(EventMs);
    AfterHubChange();
  });
  WriteTimer.setSingleShot(true);
  WriteTimer.setTimerType(Qt::PreciseTimer);
  WriteTimer.setInterval(Options.SendDelayMs);
  connect(&WriteTimer, &QTimer::timeout, this, &TMapServer::WritePending);
  LimitTimer.setInterval(Options.ExpiryCheckMs);
  connect(&LimitTimer, &QTimer::timeout, this, &TMapServer::CheckLimits);
  Server.OnConnection = [this](qintptr descriptor) { Accept(descriptor); };
  AcceptRetryTimer.setSingleShot(true);
  AcceptRetryTimer.setInterval(Options.AcceptRetryMs);
  connect(&AcceptRetryTimer, &QTimer::timeout, this, [this] {
    if (AcceptNotifier)
      AcceptNotifier->setEnabled(true);
  });
  SaveRetryTimer.setSingleShot(true);
  SaveRetryTimer.setInterval(Options.SaveRetryMs);
  connect(&SaveRetryTimer, &QTimer::timeout, this, &TMapServer::SaveTick);
  TrimTimer.setInterval(kTrimIntervalMs);
  connect(&TrimTimer, &QTimer::timeout, this, &TMapServer::ReleaseMemory);
  OpenSpares();
  // The sockets of all clients wait in one poll set; the event loop watches
  // only that, however many players there are.
  Poll = epoll_create1(EPOLL_CLOEXEC);
  if (Poll >= 0) {
    PollNotifier = std::make_unique<QSocketNotifier>(Poll, QSocketNotifier::Read);
    connect(PollNotifier.get(), &QSocketNotifier::activated, this, &TMapServer::PollReady);
  }
}

TMapServer::~TMapServer() {
  StopJournal(true);
  AcceptNotifier.reset();
  PollNotifier.reset();
  CloseSpares();
  for (auto& client : Slots) {
    if (client)
      CloseConnection(*client);
  }
  if (Poll >= 0)
    ::close(Poll);
}

void TMapServer::PollReady() {
  epoll_event events[kEventsPerWait];
  for (int wait = 0; wait < kWaitsPerWake; ++wait) {
    const int ready = epoll_wait(Poll, events, kEventsPerWait, 0);
    for (int i = 0; i < ready; ++i) {
      const TConnectionId id = events[i].data.u64;
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
        Read(id);
      // Read may just have dropped this client, and an earlier event of the batch may have dropped
      // others, so the id is looked up again.
      TClient* client = Find(id);
      if (client && (events[i].events & EPOLLOUT)) {
        Flush(*client);
        AfterFlush(id, *client);
      }
    }
    DropPending();
    if (ready < kEventsPerWait)
      break;
  }
}

void TMapServer::WatchWrites(TClient& client, bool watch) {
  if (client.WatchesWrites == watch || client.Tls)
    return;
  epoll_event event = {};
  event.events = EPOLLIN | (watch ? EPOLLOUT : 0u);
  event.data.u64 = client.Id;
  epoll_ctl(Poll, EPOLL_CTL_MOD, client.Descriptor, &event);
  client.WatchesWrites = watch;
}

TMapServer::TClient* TMapServer::Find(TConnectionId id) const {
  const std::size_t slot = id & 0xFFFF'FFFFu;
  if (slot >= Slots.size() || !Slots[slot] || Slots[slot]->Id != id)
    return nullptr;
  return Slots[slot].get();
}

// The low 32 bits are the slot, the high bits count the ids given out. If Uses becomes 3 and the
// slot is 5, the id is 0x300000005. When slot 5 is used again the count differs, so Find does not
// take the old id for the new client.
TConnectionId TMapServer::NewId() {
  std::uint32_t slot = 0;
  if (FreeSlots.empty()) {
    slot = static_cast<std::uint32_t>(Slots.size());
    Slots.emplace_back();
  } else {
    slot = FreeSlots.back();
    FreeSlots.pop_back();
  }
  return (++Uses << 32) | slot;
}

QString TMapServer::MapFileName(TMapKind kind) {
  switch (kind) {
    case mkLabyrinth:
      return QStringLiteral("labyrinths.qrx");
    case mkCastle:
      return QStringLiteral("castles.qrx");
    case mkForest:
      break;
  }
  return QStringLiteral("forests.qrx");
}

TStatus TMapServer::Start() {
  if (Poll < 0)
    return TError{"No poll set for the connections: " + std::string(strerror(errno))};
  if (!QDir().mkpath(Options.DataFolder)) {
    return TError{"The data folder \"" + Options.DataFolder.toStdString() +
                  "\" cannot be created."};
  }
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const QString path = QDir(Options.DataFolder).filePath(MapFileName(kind));
    // A link whose target is gone is no missing file: the next save would
    // write the maps where it points.
    const QFileInfo file(path);
    if (file.isSymLink() && !file.exists()) {
      return TError{"The map file \"" + path.toStdString() + "\" is a link to \"" +
                    file.symLinkTarget().toStdString() + "\", which cannot be read."};
    }
    if (!file.exists())
      continue;
    if (TStatus loaded = LoadMapFile(*Maps, kind, path.toStdString()); !loaded)
      return loaded;
  }
  if (TStatus members = LoadMembers(); !members)
    return members;
  if (TStatus tls = LoadTls(); !tls)
    return tls;
  // Players come back together after a restart: let them all queue.
  const int queue = static_cast<int>(std::min<std::size_t>(Options.MaxClients, 4096));
  Server.setListenBacklogSize(queue);
  if (TStatus journal = StartJournal(); !journal)
    return journal;
  if (!Server.listen(Options.Listen, Options.Port)) {
    StopJournal(true);
    return TError{"Cannot listen on " + Options.Listen.toString().toStdString() + ":" +
                  std::to_string(Options.Port) + ": " + Server.errorString().toStdString()};
  }
  // The server takes connections itself, so that it can wait while it is
  // out of descriptors instead of being woken for the same one again.
  Server.pauseAccepting();
  AcceptNotifier =
      std::make_unique<QSocketNotifier>(Server.socketDescriptor(), QSocketNotifier::Read);
  connect(AcceptNotifier.get(), &QSocketNotifier::activated, this, &TMapServer::AcceptReady);
  PollTimer.start();
  SaveTimer.start();
  LimitTimer.start();
  TrimTimer.start();
  return TStatus::Success();
}

void TMapServer::OpenSpares() {
  for (int& spare : Spares) {
    if (spare < 0)
      spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
}

void TMapServer::CloseSpares() {
  for (int& spare : Spares) {
    if (spare >= 0)
      ::close(spare);
    spare = -1;
  }
}

TStatus TMapServer::SaveMaps() {
  // The spare descriptors are the save's: with every other one taken by
  // connections the maps are still written.
  CloseSpares();
  TStatus status = TStatus::Success();
  // Only cell updates change maps; each kind that took one is written.
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    if (!Hub.MapsChanged(kind))
      continue;
    const QString path = QDir(Options.DataFolder).filePath(MapFileName(kind));
    if (TStatus written = WriteMapFile(*Maps, kind, path.toStdString()); !written) {
      status = written;
      break;
    }
    Hub.MapsSaved(kind);
  }
  OpenSpares();
  return status;
}

void TMapServer::SaveTick() {
  const TStatus saved = SaveMaps();
  if (saved) {
    if (!SaveFailure.empty())
      *Options.Log << "kronvel-mapserver: the maps are saved again" << std::endl;
    SaveFailure.clear();
    return;
  }
  // Said once for each kind of failure, tried again until it succeeds.
  if (saved.Message() != SaveFailure) {
    *Options.Log << "kronvel-mapserver: " << saved.Message() << " (tried again every "
                 << Options.SaveRetryMs / 1000.0 << " s)" << std::endl;
  }
  SaveFailure = saved.Message();
  if (!Stopping)
    SaveRetryTimer.start();
}

void TMapServer::ReleaseMemory() {
  // What an attack's queues and clients held goes back to the system.
  if (!MemoryFreed)
    return;
  MemoryFreed = false;
  malloc_trim(0);
}

void TMapServer::Refusal(const std::string& address, const std::string& line) {
  const std::string key = address.empty() ? std::string("an unknown address")
                          : IsLoopbackAddress(address)
                              ? CanonicalAddress(address)
                              : AddressKey(address, Options.Limits.Ipv6PrefixBits);
  if (Refusals.Allow(key, NowMs()))
    *Options.Log << "kronvel-mapserver: " << line << '\n';
}

std::size_t TMapServer::QueuedBytes() const {
  std::size_t bytes = 0;
  ForEachClient([&](const TClient& client) { bytes += client.Queue.QueuedBytes(); });
  return bytes;
}

void TMapServer::Shutdown() {
  if (Stopping)
    return;
  Stopping = true;
  AcceptNotifier.reset();
  AcceptRetryTimer.stop();
  Server.close();
  PollTimer.stop();
  SaveTimer.stop();
  ListTimer.stop();
  EventMs = NowMs();
  Hub.Shutdown();
  for (const auto& client : Slots) {
    if (client && !client->WritePending) {
      client->WritePending = true;
      PendingWrites.push_back(client->Id);
    }
  }
  WritePending();
  SaveTick();
  StopJournal(false);
  if (ClientCount == 0) {
    QTimer::singleShot(0, this, &TMapServer::Finish);
    return;
  }
  // Each client's sending side is shut once its notice is written; it then
  // closes and leaves its slot.
  QTimer::singleShot(2000, this, &TMapServer::Finish);
}

void TMapServer::AcceptReady() {
  for (int round = 0; round < kAcceptsPerEvent && AcceptNotifier; ++round) {
    const int socket = accept4(static_cast<int>(Server.socketDescriptor()), nullptr, nullptr,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket >= 0) {
      if (OutOfDescriptors)
        *Options.Log << "kronvel-mapserver: accepting connections again" << std::endl;
      OutOfDescriptors = false;
      Accept(socket);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return;
    // The connection stays in the listen queue: woken for it again at once
    // the server would do nothing else. It is taken once descriptors are
    // free again.
    if (!OutOfDescriptors) {
      *Options.Log << "kronvel-mapserver: cannot accept connections: " << strerror(errno)
                   << (OutOfResources(errno) ? " (the open-file limit is reached)" : "")
                   << "; new connections wait" << std::endl;
    }
    OutOfDescriptors = true;
    AcceptNotifier->setEnabled(false);
    AcceptRetryTimer.start();
    return;
  }
}

void TMapServer::Accept(qintptr descriptor) {
  const int socket = static_cast<int>(descriptor);
  if (Stopping || ClientCount >= Options.MaxClients) {
    ::close(socket);
    return;
  }
  const int flags = fcntl(socket, F_GETFL);
  const int noDelay = 1;
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
    ::close(socket);
    return;
  }
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  const TConnectionId id = NewId();
  auto client = std::make_unique<TClient>(Options.MaxQueueBytes);
  client->Id = id;
  client->Descriptor = socket;
  client->Address = PeerAddress(socket);
  const std::string local = LocalAddress(socket);
  epoll_event event = {};
  event.events = EPOLLIN;
  event.data.u64 = id;
  if (Tls ? !StartTls(*client) : epoll_ctl(Poll, EPOLL_CTL_ADD, socket, &event) != 0) {
    ::close(socket);
    FreeSlots.push_back(static_cast<std::uint32_t>(id & 0xFFFF'FFFFu));
    return;
  }
  const std::string address = client->Address;
  Slots[id & 0xFFFF'FFFFu] = std::move(client);
  ++ClientCount;
  EventMs = NowMs();
  if (TStatus accepted = Hub.Connected(id, EventMs, address, local); !accepted) {
    std::unique_ptr<TClient>& refused = Slots[id & 0xFFFF'FFFFu];
    CloseConnection(*refused);  // and out of the poll set
    refused.reset();
    FreeSlots.push_back(static_cast<std::uint32_t>(id & 0xFFFF'FFFFu));
    --ClientCount;
    Refusal(address, "connection from " + address + " refused: " + accepted.Message());
  }
}

void TMapServer::Read(TConnectionId id) {
  EventMs = NowMs();
  for (int round = 0; round < kReadsPerEvent; ++round) {
    TClient* found = Find(id);
    if (!found)
      break;
    const ssize_t got = ::recv(found->Descriptor, ReadBuffer.data(), ReadBuffer.size(), 0);
    if (got == 0) {
      Drop(id, QString());
      break;
    }
    if (got < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        Drop(id, QStringLiteral("its connection failed: %1").arg(strerror(errno)));
      break;
    }
    const TStatus status =
        Hub.Received(id, ReadBuffer.data(), static_cast<std::size_t>(got), EventMs);
    if (!status) {
      Drop(id, QString::fromStdString(status.Message()));
      break;
    }
    // A read that does not fill the buffer has emptied the socket for now, which saves a call that
    // would only return EAGAIN.
    if (static_cast<std::size_t>(got) < ReadBuffer.size())
      break;
  }
  DropPending();
  AfterHubChange();
}

void TMapServer::Send(TConnectionId to, const TFrame& frame) {
  TClient* found = Find(to);
  if (!found)
    return;
  TClient& client = *found;
  if (client.Going)
    return;
  if (client.Queue.Push(frame, EventMs) == TSendQueue::TPush::Full) {
    PendingDrops[to] = QStringLiteral("it does not read what it is sent");
    return;
  }
  // Frames are shared: what the queues hold is the frames alive.
  QueuesOver = QueuesOver || LiveFrameBytes() > Options.MaxTotalQueueBytes;
  // A cell found by one player goes to hundreds; each write is a trip
  // through the kernel, so what a player gets within one round travels
  // together. A client written to a moment ago waits for the rest of its
  // moment: what comes in the meantime goes with it, in order.
  if (client.WritePending)
    return;
  client.WritePending = true;
  if (EventMs - client.WrittenMs >= Options.CoalesceMs) {
    PendingWrites.push_back(to);
    if (!WriteTimer.isActive() || WriteTimer.remainingTime() > Options.SendDelayMs)
      WriteTimer.start(Options.SendDelayMs);
    return;
  }
  // Clients wait in the order they were written, so in the order of their turn.
  WaitingWrites.push_back(to);
  if (!WriteTimer.isActive())
    WriteTimer.start(static_cast<int>(client.WrittenMs + Options.CoalesceMs - EventMs));
}

void TMapServer::BoundQueues() {
  QueuesOver = false;
  std::size_t live = LiveFrameBytes();
  if (live <= Options.MaxTotalQueueBytes)
    return;
  std::vector<TClient*> largest;
  ForEachClient([&](TClient& client) {
    if (!client.Going && !client.Queue.Empty())
      largest.push_back(&client);
  });
  std::sort(largest.begin(), largest.end(), [](const TClient* a, const TClient* b) {
    return a->Queue.QueuedBytes() > b->Queue.QueuedBytes();
  });
  const std::size_t target = Options.MaxTotalQueueBytes / 100 * kQueueRefillPercent;
  // A queue's frames may be shared: letting it go frees at most its bytes.
  for (TClient* client : largest) {
    if (live <= target)
      break;
    live -= std::min(live, client->Queue.QueuedBytes());
    client->Going = true;
    PendingDrops[client->Id] =
        QStringLiteral("the server holds more than %1 MB unsent and its queue is among the largest")
            .arg(Options.MaxTotalQueueBytes >> 20);
  }
}

void TMapServer::Flush(TClient& client) {
  if (client.Tls) {
    FlushTls(client);
    return;
  }
  iovec pieces[kPiecesPerWrite];
  while (!client.Queue.Empty()) {
    msghdr message = {};
    message.msg_iov = pieces;
    message.msg_iovlen = client.Queue.Gather(pieces, kPiecesPerWrite);
    const ssize_t sent = ::sendmsg(client.Descriptor, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR)
        continue;
      client.WriteFailed = errno != EAGAIN && errno != EWOULDBLOCK;
      return;
    }
    client.Queue.Consume(static_cast<std::size_t>(sent));
  }
}

void TMapServer::AfterFlush(TConnectionId id, TClient& client) {
  client.Queue.ReleaseSent();
  if (client.WriteFailed) {
    PendingDrops[id] = QStringLiteral("its connection failed");
    return;
  }
  WatchWrites(client, !client.Queue.Empty());
  if (Stopping && client.Queue.Empty() && !client.Closed) {
    client.Closed = true;
    // A TLS socket writes what it holds, says goodbye and closes; its
    // disconnection lets the client go.
    if (client.Tls)
      client.Tls->disconnectFromHost();
    else
      ::shutdown(client.Descriptor, SHUT_WR);
  }
}

void TMapServer::WritePending() {
  if (QueuesOver)
    BoundQueues();
  const std::int64_t now = NowMs();
  std::vector<std::pair<TConnectionId, TClient*>> due;
  // TLS sockets belong to the server's thread: they are written there.
  std::vector<std::pair<TConnectionId, TClient*>> dueTls;
  auto take = [&](TConnectionId id) {
    TClient* found = Find(id);
    if (!found || !found->WritePending)
      return;
    found->WritePending = false;
    // A client waiting for its socket to take more is written when it does.
    if (!found->WatchesWrites) {
      found->WrittenMs = now;
      (found->Tls ? dueTls : due).emplace_back(id, found);
    }
  };
  for (TConnectionId id : PendingWrites)
    take(id);
  PendingWrites.clear();
  while (!WaitingWrites.empty()) {
    const TClient* front = Find(WaitingWrites.front());
    if (front && front->WritePending && !Stopping && now - front->WrittenMs < Options.CoalesceMs) {
      WriteTimer.start(static_cast<int>(front->WrittenMs + Options.CoalesceMs - now));
      break;
    }
    take(WaitingWrites.front());
    WaitingWrites.pop_front();
  }
  Writer.Run(due.size(), [&](std::size_t i) { Flush(*due[i].second); });
  for (auto& [id, client] : dueTls)
    Flush(*client);
  for (auto& [id, client] : due)
    AfterFlush(id, *client);
  for (auto& [id, client] : dueTls)
    AfterFlush(id, *client);
  DropPending();
}

void TMapServer::CheckLimits() {
  const std::int64_t now = NowMs();
  EventMs = now;
  for (const TClosing& closing : Hub.Expired(now))
    PendingDrops[closing.Id] = QString::fromStdString(closing.Reason);
  for (const std::string& summary : Refusals.Summaries(now))
    *Options.Log << "kronvel-mapserver: " << summary << '\n';
  for (const auto& client : Slots) {
    if (client && client->Queue.Stalled(now, Options.DrainTimeoutMs)) {
      PendingDrops[client->Id] = QStringLiteral("it did not take what it was sent within %1 ms")
                                     .arg(Options.DrainTimeoutMs);
    }
  }
  DropPending();
}

void TMapServer::DropPending() {
  // The list is moved away first, since a Drop can make the hub send and so note new drops. Those
  // wait for the next call.
  auto pending = std::move(PendingDrops);
  PendingDrops.clear();
  for (const auto& [id, reason] : pending)
    Drop(id, reason);
  AfterHubChange();
}

void TMapServer::Drop(TConnectionId id, const QString& reason) {
  if (!Find(id))
    return;
  std::unique_ptr<TClient> client = std::move(Slots[id & 0xFFFF'FFFFu]);
  FreeSlots.push_back(static_cast<std::uint32_t>(id & 0xFFFF'FFFFu));
  --ClientCount;
  MemoryFreed = true;
  Hub.Disconnected(id);
  if (!reason.isEmpty()) {
    Refusal(client->Address, "client " + std::to_string(id) + " (" + client->Address +
                                 ") dropped: " + reason.toStdString());
    emit clientDropped(id, reason);
  }
  CloseConnection(*client);  // and out of the poll set
  if (Stopping && ClientCount == 0)
    Finish();
  AfterHubChange();
}

// Reached from Drop when the last client leaves during a shutdown, and from Shutdown's timers; the
// flag lets the signal out once.
void TMapServer::Finish() {
  if (Finished)
    return;
  Finished = true;
  emit finished();
}

void TMapServer::AfterHubChange() {
  if (Hub.PlayerListChanged() && !ListTimer.isActive() && !Stopping) {
    // The changes of a moment go together; each client's lists are paced
    // by the hub: nothing is due before ListDueMs.
    const std::int64_t due = std::clamp<std::int64_t>(Hub.ListDueMs() - NowMs(), 0, 600'000);
    ListTimer.start(std::max(Options.ListDelayMs, static_cast<int>(due)));
  }
}

}  // namespace kronvel

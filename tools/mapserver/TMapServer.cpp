/*
 * Carries the map hub over TCP: accepts clients, hands their bytes to the hub and writes out the
 * frames it sends back. Hub calls and bookkeeping run on the event loop, while batched socket
 * writes go through the writer. Send fills a client's queue, WritePending flushes the queues a
 * moment later, and a socket that was full is finished from the poll set. Clients found bad while
 * others are being handled are noted in PendingDrops and removed once no loop holds a pointer to
 * them. Start has to succeed before clients can come; Shutdown ends in one finished signal.
 */
#include "TMapServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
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

#include "map/MapFile.h"

namespace kronvel {
namespace {

// One event reads at most 4 × 64 KiB = 256 KiB from a client. What is left stays in the socket,
// and the level-triggered poll set reports it again.
constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr int kReadsPerEvent = 4;  // then the others get their turn
constexpr std::size_t kPiecesPerWrite = 64;

// The peer's numeric address, or empty when it cannot be told.
std::string PeerAddress(int descriptor) {
  sockaddr_storage peer = {};
  socklen_t length = sizeof peer;
  if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
    return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* where = nullptr;
  if (peer.ss_family == AF_INET)
    where = &reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr;
  else if (peer.ss_family == AF_INET6)
    where = &reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
  if (!where || !inet_ntop(peer.ss_family, where, text, sizeof text))
    return {};
  return text;
}

// One wake of the notifier handles at most 8 × 512 = 4096 events before the event loop runs again.
constexpr int kEventsPerWait = 512;
constexpr int kWaitsPerWake = 8;  // then the timers get their turn

}  // namespace

// The timers are only set up here: Start runs the repeating ones, and the single-shot ones start
// when there is something to send. A failure to open the poll set is left in Poll for Start to
// report.
TMapServer::TMapServer(TMapServerOptions options, QObject* parent)
    : QObject(parent),
      Options(std::move(options)),
      Maps(TMapStore::Create()),
      Hub(*Maps, *this, Options.Limits),
      ReadBuffer(kReadChunkBytes),
      Writer(Options.WriterThreads) {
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
    Hub.SendPlayerLists();
  });
  WriteTimer.setSingleShot(true);
  WriteTimer.setTimerType(Qt::PreciseTimer);
  WriteTimer.setInterval(Options.SendDelayMs);
  connect(&WriteTimer, &QTimer::timeout, this, &TMapServer::WritePending);
  LimitTimer.setInterval(Options.ExpiryCheckMs);
  connect(&LimitTimer, &QTimer::timeout, this, &TMapServer::CheckLimits);
  Server.OnConnection = [this](qintptr descriptor) { Accept(descriptor); };
  // The sockets of all clients wait in one poll set; the event loop watches
  // only that, however many players there are.
  Poll = epoll_create1(EPOLL_CLOEXEC);
  if (Poll >= 0) {
    PollNotifier = std::make_unique<QSocketNotifier>(Poll, QSocketNotifier::Read);
    connect(PollNotifier.get(), &QSocketNotifier::activated, this, &TMapServer::PollReady);
  }
}

TMapServer::~TMapServer() {
  // The notifier goes first because it watches the poll descriptor closed below.
  PollNotifier.reset();
  for (auto& client : Slots) {
    if (client)
      ::close(client->Descriptor);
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

// EPOLL_CTL_MOD replaces the whole entry, so EPOLLIN and the id are given again. Writing is
// watched only while bytes are queued; otherwise each wait would report every socket that has
// room.
void TMapServer::WatchWrites(TClient& client, bool watch) {
  if (client.WatchesWrites == watch)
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
    // A missing file is no error, and its kind stays as the store was created. A file that exists
    // but does not load stops the start before the server listens.
    if (!QFileInfo::exists(path))
      continue;
    if (TStatus loaded = LoadMapFile(*Maps, kind, path.toStdString()); !loaded)
      return loaded;
  }
  // Players come back together after a restart: let them all queue.
  const int queue = static_cast<int>(std::min<std::size_t>(Options.MaxClients, 4096));
  // The backlog takes effect in listen, so it is set before. With 10000 clients allowed the queue
  // is 4096.
  Server.setListenBacklogSize(queue);
  if (!Server.listen(Options.Listen, Options.Port)) {
    return TError{"Cannot listen on " + Options.Listen.toString().toStdString() + ":" +
                  std::to_string(Options.Port) + ": " + Server.errorString().toStdString()};
  }
  PollTimer.start();
  SaveTimer.start();
  LimitTimer.start();
  return TStatus::Success();
}

TStatus TMapServer::SaveMaps() {
  // Only cell updates change maps; each kind that took one is written.
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    if (!Hub.MapsChanged(kind))
      continue;
    const QString path = QDir(Options.DataFolder).filePath(MapFileName(kind));
    if (TStatus written = WriteMapFile(*Maps, kind, path.toStdString()); !written)
      return written;
    // Only a written kind is marked as saved. After a failure that kind and those behind it stay
    // marked as changed, and the next tick tries them again.
    Hub.MapsSaved(kind);
  }
  return TStatus::Success();
}

void TMapServer::SaveTick() {
  if (TStatus saved = SaveMaps(); !saved)
    std::cerr << "kronvel-mapserver: " << saved.Message() << '\n';
}

std::size_t TMapServer::QueuedBytes() const {
  std::size_t bytes = 0;
  ForEachClient([&](const TClient& client) { bytes += client.Queue.QueuedBytes(); });
  return bytes;
}

// Stopping is set first: from then on Accept turns sockets away, no player list is scheduled, and
// AfterFlush shuts clients whose queue is empty. LimitTimer keeps running, so a client that stops
// reading can still be dropped.
void TMapServer::Shutdown() {
  if (Stopping)
    return;
  Stopping = true;
  Server.close();
  PollTimer.stop();
  SaveTimer.stop();
  ListTimer.stop();
  EventMs = NowMs();
  Hub.Shutdown();
  for (const auto& client : Slots) {
    // Clients with nothing queued are listed too, since it is AfterFlush that shuts their sending
    // side.
    if (client && !client->WritePending) {
      client->WritePending = true;
      PendingWrites.push_back(client->Id);
    }
  }
  WritePending();
  SaveTick();
  if (ClientCount == 0) {
    QTimer::singleShot(0, this, &TMapServer::Finish);
    return;
  }
  // Each client's sending side is shut once its notice is written; it then
  // closes and leaves its slot.
  QTimer::singleShot(2000, this, &TMapServer::Finish);
}

// The descriptor belongs to this server from here on, so each way of refusing it closes it.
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
  // WriteTimer already gathers small frames, so the kernel's own gathering would only add delay.
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  const TConnectionId id = NewId();
  auto client = std::make_unique<TClient>(Options.MaxQueueBytes);
  client->Id = id;
  client->Descriptor = socket;
  client->Address = PeerAddress(socket);
  epoll_event event = {};
  event.events = EPOLLIN;
  event.data.u64 = id;
  if (epoll_ctl(Poll, EPOLL_CTL_ADD, socket, &event) != 0) {
    ::close(socket);
    FreeSlots.push_back(static_cast<std::uint32_t>(id & 0xFFFF'FFFFu));
    return;
  }
  const std::string address = client->Address;
  Slots[id & 0xFFFF'FFFFu] = std::move(client);
  ++ClientCount;
  EventMs = NowMs();
  // The client is in its slot by now, so frames the hub sends during this call find its queue. A
  // refusal is undone here without Drop, so the hub gets no Disconnected call for it.
  if (TStatus accepted = Hub.Connected(id, EventMs, address); !accepted) {
    std::unique_ptr<TClient>& refused = Slots[id & 0xFFFF'FFFFu];
    ::close(socket);  // and out of the poll set
    refused.reset();
    FreeSlots.push_back(static_cast<std::uint32_t>(id & 0xFFFF'FFFFu));
    --ClientCount;
    std::cerr << "kronvel-mapserver: connection from " << address
              << " refused: " << accepted.Message() << '\n';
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
  if (client.Queue.Push(frame, EventMs) == TSendQueue::TPush::Full) {
    // The drop is only noted: Send is called from inside the hub, and Drop would call back into
    // it.
    PendingDrops[to] = QStringLiteral("it does not read what it is sent");
    return;
  }
  // A cell found by one player goes to hundreds; each write is a trip
  // through the kernel, so what a player gets within one round travels
  // together.
  if (!client.WritePending) {
    client.WritePending = true;
    PendingWrites.push_back(to);
  }
  // A running timer is not restarted, so a steady stream of frames cannot put off the write.
  if (!WriteTimer.isActive())
    WriteTimer.start();
}

// Writes until the queue is empty or the socket is full; the rest then stays queued. It touches
// only its own client and leaves a failure as a flag, because several flushes may run at once on
// the writer's threads. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that
// would end the process.
void TMapServer::Flush(TClient& client) {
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
  if (client.WriteFailed) {
    PendingDrops[id] = QStringLiteral("its connection failed");
    return;
  }
  WatchWrites(client, !client.Queue.Empty());
  // Shutting only the sending side lets the last bytes arrive. The peer then closes, Read gets 0
  // and drops the client.
  if (Stopping && client.Queue.Empty() && !client.Closed) {
    client.Closed = true;
    ::shutdown(client.Descriptor, SHUT_WR);
  }
}

void TMapServer::WritePending() {
  std::vector<std::pair<TConnectionId, TClient*>> due;
  for (TConnectionId id : PendingWrites) {
    TClient* found = Find(id);
    if (!found)
      continue;
    // The flag keeps an id from being listed twice, so two threads never flush the same queue.
    found->WritePending = false;
    // A client waiting for its socket to take more is written when it does.
    if (!found->WatchesWrites)
      due.emplace_back(id, found);
  }
  PendingWrites.clear();
  // The loop below relies on Run returning only when every flush is done.
  Writer.Run(due.size(), [&](std::size_t i) { Flush(*due[i].second); });
  for (auto& [id, client] : due)
    AfterFlush(id, *client);
  // Drops come last because due holds plain pointers to the clients.
  DropPending();
}

void TMapServer::CheckLimits() {
  const std::int64_t now = NowMs();
  EventMs = now;
  for (const TClosing& closing : Hub.Expired(now))
    PendingDrops[closing.Id] = QString::fromStdString(closing.Reason);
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
  // The client leaves its slot before the hub hears of it, so frames the hub still sends to this
  // id are ignored and a nested Drop returns at once.
  std::unique_ptr<TClient> client = std::move(Slots[id & 0xFFFF'FFFFu]);
  FreeSlots.push_back(static_cast<std::uint32_t>(id & 0xFFFF'FFFFu));
  --ClientCount;
  Hub.Disconnected(id);
  // An empty reason stands for a peer that closed normally, which is neither logged nor signalled.
  if (!reason.isEmpty()) {
    std::cerr << "kronvel-mapserver: client " << id << " (" << client->Address
              << ") dropped: " << reason.toStdString() << '\n';
    emit clientDropped(id, reason);
  }
  ::close(client->Descriptor);  // and out of the poll set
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
    // Every player gets a list of up to 64 KB: with thousands of players
    // the lists go out less often.
    ListTimer.start(std::max<int>(Options.ListDelayMs, static_cast<int>(ClientCount / 2)));
  }
}

}  // namespace kronvel

#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "FolderLock.h"
#include "TControlSocket.h"
#include "TJournal.h"
#include "TParallelWriter.h"
#include "core/Result.h"
#include "map/TMapStore.h"
#include "net/TLogRateLimiter.h"
#include "net/TMapServerHub.h"
#include "net/TSendQueue.h"

class QSslSocket;

namespace kronvel {

struct TMapServerOptions {
  QHostAddress Listen = QHostAddress::LocalHost;
  quint16 Port = 55550;  // 0: any free port
  QString DataFolder;
  int PollIntervalMs = 5000;   // ptGetPlayerInfo to everybody
  int SaveIntervalMs = 60000;  // maps saved when changed
  int ListDelayMs = 100;       // changes of the player list are sent together
  int SendDelayMs = 0;         // 0: what one round of events sends to a player goes in one write
  // A client is written to at most once in this time: what it is sent in
  // the meantime goes in one write. 0: as soon as a round of events ends.
  int CoalesceMs = 5;
  int ExpiryCheckMs = 1000;  // how often the time limits are looked at
  std::size_t MaxClients = 2000;
  std::size_t MaxQueueBytes = 1 << 20;  // unsent bytes held for one client
  // Bytes of the frames held for all clients (a frame queued for many
  // counts once); past it the clients of the largest queues go first.
  std::size_t MaxTotalQueueBytes = std::size_t{256} << 20;
  std::int64_t DrainTimeoutMs = 30000;  // a queued byte not taken by then: the client goes
  int WriterThreads = 8;                // sends to many players at once
  int AcceptRetryMs = 250;              // out of descriptors: new connections wait this long
  int SaveRetryMs = 5000;               // a save that failed is tried again this often
  // Refusals: this many lines a second for each address, then a summary.
  std::size_t RefusalLinesPerSecond = 3;
  std::int64_t RefusalSummaryMs = 60'000;
  std::ostream* Log = &std::cerr;  // refusals, failed saves, membership
  // With a member file in the data folder: what guests may do, and the
  // addresses ("host:port") players name the server by besides the one their
  // connection reached.
  TGuestRights Guests = TGuestRights::Write;
  std::vector<std::string> ServerNames;
  // The journal of stored cells keeps this many days; 0: all of them.
  int JournalDays = 90;
  int JournalBatchMs = 250;  // the cells of this long go in one transaction
  TServerLimits Limits;
  // Both set: every connection speaks TLS with this certificate (PEM, the
  // server's own first) and private key (PEM, no pass phrase). Both empty:
  // plain TCP.
  QString TlsCertificateFile;
  QString TlsKeyFile;
};

// Hands the listening socket's new connections over as descriptors.
class TListener : public QTcpServer {
 public:
  std::function<void(qintptr)> OnConnection;

 protected:
  void incomingConnection(qintptr descriptor) override { OnConnection(descriptor); }
};

// The map server: the maps of every kind in memory, loaded from and saved
// to map files in the data folder, shared with every connected player.
// Each connection is a non-blocking socket of its own with a bounded queue
// of frames; what one round of events sends to a player goes in one write.
class TMapServer : public QObject, private TServerLink {
  Q_OBJECT

 public:
  explicit TMapServer(TMapServerOptions options, QObject* parent = nullptr);
  ~TMapServer() override;

  // Loads the map files of the data folder (missing ones are blank maps)
  // and starts listening. A refused map file stops the start: it would be
  // overwritten by the next save.
  TStatus Start();
  quint16 Port() const { return Server.serverPort(); }

  // Writes the maps of every kind that changed.
  TStatus SaveMaps();
  // Tells everybody the server stops, saves, and finishes once the clients
  // have their notice (at most two seconds); then emits finished.
  void Shutdown();

  static QString MapFileName(TMapKind kind);
  TMapStore& Store() { return *Maps; }
  std::size_t ConnectionCount() const { return ClientCount; }
  // Unsent bytes over all clients.
  std::size_t QueuedBytes() const;

 signals:
  void finished();
  void clientDropped(quint64 id, const QString& reason);

 private:
  struct TClient {
    TConnectionId Id = 0;
    int Descriptor = -1;
    std::string Address;
    bool WatchesWrites = false;  // the socket took less than it was given
    TSendQueue Queue;
    bool WriteFailed = false;
    bool WritePending = false;            // in PendingWrites
    bool Closed = false;                  // its sending side is shut: the server stops
    bool Going = false;                   // to be dropped: it is sent nothing more
    std::int64_t WrittenMs = -1'000'000;  // its last write
    // A TLS connection: the socket owns the descriptor, reads and writes go
    // through it on the server's thread, and it is watched by the event loop
    // instead of the poll set.
    QSslSocket* Tls = nullptr;
    explicit TClient(std::size_t maxQueue) : Queue(maxQueue) {}
  };

  void Send(TConnectionId to, const TFrame& frame) override;
  void Note(TConnectionId about, const std::string& line) override;
  // The journal and the control socket (TMapServerJournal.cpp).
  void Stored(const TStoredCells& cells) override;
  TStatus StartJournal();
  void PruneJournal();
  TControlAnswer Revert(const TRevertRequest& request);
  // Writes what is left; `release`: also lets the journal and the folder's
  // lock go, before the notes the journal posts have nobody to go to.
  void StopJournal(bool release);
  // The member file of the data folder, if there is one, goes to the hub.
  TStatus LoadMembers();
  // The certificate and key of the options, if given; both or neither.
  TStatus LoadTls();
  // Hands an accepted descriptor to a TLS socket and starts its handshake.
  bool StartTls(TClient& client);
  void ReadTls(TConnectionId id);
  // The socket took some of what it held: it is given more.
  void TlsWritten(TConnectionId id);
  void FlushTls(TClient& client);
  // Closes the connection's socket; a TLS socket is deleted once its own
  // signals have returned.
  static void CloseConnection(TClient& client);
  void AcceptReady();
  void Accept(qintptr descriptor);
  // A refusal line, unless its address has had its share of lines.
  void Refusal(const std::string& address, const std::string& line);
  // Lets the clients of the largest queues go until all queues fit.
  void BoundQueues();
  void OpenSpares();
  void CloseSpares();
  void ReleaseMemory();
  void Read(TConnectionId id);
  void Drop(TConnectionId id, const QString& reason);
  void DropPending();
  void AfterHubChange();
  void WritePending();
  void Flush(TClient& client);
  void AfterFlush(TConnectionId id, TClient& client);
  void CheckLimits();
  void PollReady();
  void WatchWrites(TClient& client, bool watch);
  void SaveTick();
  // Emits finished, the first time only: the last client's leaving and the
  // longest wait for the notices both end a shutdown.
  void Finish();
  std::int64_t NowMs() const { return Clock.elapsed() + 1; }
  // The time of the event being handled, for the many frames queued in it.
  std::int64_t EventMs = 0;

  TMapServerOptions Options;
  std::unique_ptr<TMapStore> Maps;
  TMapServerHub Hub;
  std::optional<QSslConfiguration> Tls;
  TListener Server;
  int Poll = -1;
  std::unique_ptr<QSocketNotifier> PollNotifier;
  // Clients by slot: the low 32 bits of a connection's id are its slot, the
  // high ones count the slot's uses, so that an id is never used twice and
  // a frame for a connection is queued without a search.
  std::vector<std::unique_ptr<TClient>> Slots;
  std::vector<std::uint32_t> FreeSlots;
  std::size_t ClientCount = 0;
  TClient* Find(TConnectionId id) const;
  TConnectionId NewId();
  template <typename F>
  void ForEachClient(F&& action) const {
    for (const auto& client : Slots) {
      if (client)
        action(*client);
    }
  }
  std::map<TConnectionId, QString> PendingDrops;
  std::vector<TConnectionId> PendingWrites;  // written when the round of events ends
  std::deque<TConnectionId> WaitingWrites;   // written at the end of their moment
  std::vector<std::uint8_t> ReadBuffer;
  std::uint64_t Uses = 0;
  QElapsedTimer Clock;
  QTimer PollTimer;
  QTimer SaveTimer;
  QTimer ListTimer;
  QTimer WriteTimer;
  QTimer LimitTimer;
  QTimer AcceptRetryTimer;
  QTimer SaveRetryTimer;
  QTimer TrimTimer;
  std::unique_ptr<QSocketNotifier> AcceptNotifier;
  bool OutOfDescriptors = false;
  // Descriptors kept open for a save, so that a server out of descriptors
  // still writes its maps.
  std::array<int, 4> Spares = {-1, -1, -1, -1};
  std::string SaveFailure;   // the last failed save's message; empty once one succeeds
  bool QueuesOver = false;   // the frames alive passed their bound
  bool MemoryFreed = false;  // clients went since memory was last given back
  TParallelWriter Writer;
  TLogRateLimiter Refusals;
  bool Stopping = false;
  bool Finished = false;
  std::unique_ptr<TFolderLock> Lock;
  std::unique_ptr<TJournal> Journal;
  std::unique_ptr<TControlSocket> Control;
  QTimer PruneTimer;
};

}  // namespace kronvel

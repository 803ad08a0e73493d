#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <map>
#include <memory>
#include <set>

#include "TParallelWriter.h"
#include "core/Result.h"
#include "map/TMapStore.h"
#include "net/TMapServerHub.h"

namespace kronvel {

struct TMapServerOptions {
  QHostAddress Listen = QHostAddress::LocalHost;
  quint16 Port = 55550;  // 0: any free port
  QString DataFolder;
  int PollIntervalMs = 5000;   // ptGetPlayerInfo to everybody
  int SaveIntervalMs = 60000;  // maps saved when changed
  int ListDelayMs = 100;       // changes of the player list are sent together
  int SendDelayMs = 0;         // 0: what one round of events sends to a player goes in one write
  std::size_t MaxClients = 2000;
  qint64 MaxBacklogBytes = 8 << 20;  // a client that reads nothing is let go
  int WriterThreads = 4;             // sends to many players at once
  TServerLimits Limits;
};

// The map server: the maps of every kind in memory, loaded from and saved
// to map files in the data folder, shared with every connected player.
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
  std::size_t ConnectionCount() const { return Sockets.size(); }

 signals:
  void finished();
  void clientDropped(quint64 id, const QString& reason);

 private:
  void Send(TConnectionId to, const std::vector<std::uint8_t>& frame) override;
  void AcceptConnections();
  void Read(TConnectionId id);
  void Drop(TConnectionId id, const QString& reason);
  void DropPending();
  void AfterHubChange();
  void WritePending();
  void SaveTick();

  TMapServerOptions Options;
  std::unique_ptr<TMapStore> Maps;
  TMapServerHub Hub;
  QTcpServer Server;
  std::map<TConnectionId, QTcpSocket*> Sockets;
  std::map<TConnectionId, QString> PendingDrops;
  std::map<TConnectionId, QByteArray> PendingWrites;
  TConnectionId NextId = 0;
  QElapsedTimer Clock;
  QTimer PollTimer;
  QTimer SaveTimer;
  QTimer ListTimer;
  QTimer WriteTimer;
  TParallelWriter Writer;
  bool Stopping = false;
};

}  // namespace kronvel

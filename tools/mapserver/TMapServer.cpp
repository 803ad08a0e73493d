#include "TMapServer.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iostream>

#include "map/MapFile.h"

namespace kronvel {

TMapServer::TMapServer(TMapServerOptions options, QObject* parent)
    : QObject(parent),
      Options(std::move(options)),
      Maps(TMapStore::Create()),
      Hub(*Maps, *this, Options.Limits),
      Writer(Options.WriterThreads) {
  Clock.start();
  PollTimer.setInterval(Options.PollIntervalMs);
  connect(&PollTimer, &QTimer::timeout, this, [this] { Hub.AskPlayers(); });
  SaveTimer.setInterval(Options.SaveIntervalMs);
  connect(&SaveTimer, &QTimer::timeout, this, &TMapServer::SaveTick);
  ListTimer.setSingleShot(true);
  ListTimer.setInterval(Options.ListDelayMs);
  connect(&ListTimer, &QTimer::timeout, this, [this] { Hub.SendPlayerLists(); });
  WriteTimer.setSingleShot(true);
  WriteTimer.setTimerType(Qt::PreciseTimer);
  WriteTimer.setInterval(Options.SendDelayMs);
  connect(&WriteTimer, &QTimer::timeout, this, &TMapServer::WritePending);
  connect(&Server, &QTcpServer::newConnection, this, &TMapServer::AcceptConnections);
}

TMapServer::~TMapServer() {
  for (auto& [id, socket] : Sockets) {
    socket->disconnect(this);
    socket->abort();
    delete socket;
  }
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
  if (!QDir().mkpath(Options.DataFolder)) {
    return TError{"The data folder \"" + Options.DataFolder.toStdString() +
                  "\" cannot be created."};
  }
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const QString path = QDir(Options.DataFolder).filePath(MapFileName(kind));
    if (!QFileInfo::exists(path))
      continue;
    if (TStatus loaded = LoadMapFile(*Maps, kind, path.toStdString()); !loaded)
      return loaded;
  }
  // Players come back together after a restart: let them all queue.
  const int queue = static_cast<int>(std::min<std::size_t>(Options.MaxClients, 4096));
  Server.setListenBacklogSize(queue);
  Server.setMaxPendingConnections(queue);
  if (!Server.listen(Options.Listen, Options.Port)) {
    return TError{"Cannot listen on " + Options.Listen.toString().toStdString() + ":" +
                  std::to_string(Options.Port) + ": " + Server.errorString().toStdString()};
  }
  PollTimer.start();
  SaveTimer.start();
  return TStatus::Success();
}

TStatus TMapServer::SaveMaps() {
  if (!Hub.MapsChanged())
    return TStatus::Success();
  // Only cell updates change maps, and they change labyrinths.
  const QString path = QDir(Options.DataFolder).filePath(MapFileName(mkLabyrinth));
  if (TStatus written = WriteMapFile(*Maps, mkLabyrinth, path.toStdString()); !written) {
    return written;
  }
  Hub.MapsSaved();
  return TStatus::Success();
}

void TMapServer::SaveTick() {
  if (TStatus saved = SaveMaps(); !saved)
    std::cerr << "kronvel-mapserver: " << saved.Message() << '\n';
}

void TMapServer::Shutdown() {
  if (Stopping)
    return;
  Stopping = true;
  Server.close();
  PollTimer.stop();
  SaveTimer.stop();
  ListTimer.stop();
  Hub.Shutdown();
  WritePending();
  SaveTick();
  if (Sockets.empty()) {
    QTimer::singleShot(0, this, &TMapServer::finished);
    return;
  }
  // A socket with nothing left to send closes at once and leaves Sockets.
  std::vector<QTcpSocket*> open;
  for (const auto& entry : Sockets)
    open.push_back(entry.second);
  for (QTcpSocket* socket : open)
    socket->disconnectFromHost();
  QTimer::singleShot(2000, this, &TMapServer::finished);
}

void TMapServer::AcceptConnections() {
  while (QTcpSocket* socket = Server.nextPendingConnection()) {
    if (Stopping || Sockets.size() >= Options.MaxClients) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    const TConnectionId id = ++NextId;
    Sockets[id] = socket;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] {
      Drop(id, QString());
      if (Stopping && Sockets.empty())
        emit finished();
    });
    Hub.Connected(id);
  }
}

void TMapServer::Read(TConnectionId id) {
  const auto found = Sockets.find(id);
  if (found == Sockets.end())
    return;
  const QByteArray bytes = found->second->readAll();
  const TStatus status = Hub.Received(id, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size()), Clock.elapsed() + 1);
  if (!status)
    Drop(id, QString::fromStdString(status.Message()));
  DropPending();
  AfterHubChange();
}

void TMapServer::Send(TConnectionId to, const std::vector<std::uint8_t>& frame) {
  // A cell found by one player goes to hundreds; each write is a trip
  // through the kernel, so what a player gets within a few milliseconds
  // travels together.
  PendingWrites[to].append(reinterpret_cast<const char*>(frame.data()),
                           static_cast<qsizetype>(frame.size()));
  if (!WriteTimer.isActive())
    WriteTimer.start();
}

void TMapServer::WritePending() {
  auto pending = std::move(PendingWrites);
  PendingWrites.clear();
  // A socket with nothing queued in Qt gets its bytes straight from the
  // writer threads; whatever the kernel does not take then queues behind.
  std::vector<TDirectWrite> direct;
  std::vector<QTcpSocket*> directSockets;
  for (const auto& [id, bytes] : pending) {
    const auto found = Sockets.find(id);
    if (found == Sockets.end())
      continue;
    QTcpSocket* socket = found->second;
    if (socket->bytesToWrite() > Options.MaxBacklogBytes) {
      PendingDrops[id] = QStringLiteral("it does not read what it is sent");
    } else if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState &&
               socket->socketDescriptor() >= 0) {
      direct.push_back({static_cast<int>(socket->socketDescriptor()), bytes.constData(),
                        static_cast<std::size_t>(bytes.size()), 0});
      directSockets.push_back(socket);
    } else {
      socket->write(bytes);
    }
  }
  Writer.Run(direct);
  for (std::size_t i = 0; i < direct.size(); ++i) {
    if (direct[i].Written < direct[i].Size) {
      directSockets[i]->write(direct[i].Data + direct[i].Written,
                              static_cast<qint64>(direct[i].Size - direct[i].Written));
    }
  }
  DropPending();
}

void TMapServer::DropPending() {
  auto pending = std::move(PendingDrops);
  PendingDrops.clear();
  for (const auto& [id, reason] : pending)
    Drop(id, reason);
  AfterHubChange();
}

void TMapServer::Drop(TConnectionId id, const QString& reason) {
  const auto found = Sockets.find(id);
  if (found == Sockets.end())
    return;
  QTcpSocket* socket = found->second;
  Sockets.erase(found);
  PendingWrites.erase(id);
  Hub.Disconnected(id);
  socket->disconnect(this);
  if (!reason.isEmpty()) {
    std::cerr << "kronvel-mapserver: client " << id << " ("
              << socket->peerAddress().toString().toStdString()
              << ") dropped: " << reason.toStdString() << '\n';
    emit clientDropped(id, reason);
  }
  socket->abort();
  socket->deleteLater();
  AfterHubChange();
}

void TMapServer::AfterHubChange() {
  if (Hub.PlayerListChanged() && !ListTimer.isActive() && !Stopping)
    ListTimer.start();
}

}  // namespace kronvel

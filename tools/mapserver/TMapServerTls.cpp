// The map server's TLS connections. The poll set and the writer threads
// serve plain connections; a TLS connection is a QSslSocket of the server's
// thread, which the event loop watches, and which encrypts what the
// connection's queue gives it. The queue keeps its bound and its drain time:
// the socket is given more only while it holds little, so that what a slow
// player does not take waits in the queue, where the limits see it.

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSslSocket>
#include <QTimer>

#include "TMapServer.h"
#include "TlsSetup.h"

namespace kronvel {
namespace {

// Bytes a TLS socket may hold, plain and encrypted, before the queue gives
// it more.
constexpr qint64 kTlsHeldBytes = 64 * 1024;
constexpr std::size_t kTlsPiecesPerWrite = 64;
constexpr int kTlsReadsPerEvent = 4;  // then the others get their turn

}  // namespace

TStatus TMapServer::LoadTls() {
  const bool certificate = !Options.TlsCertificateFile.isEmpty();
  const bool key = !Options.TlsKeyFile.isEmpty();
  if (certificate != key)
    return TError{"--tls-cert and --tls-key go together: give both, or neither for plain TCP"};
  if (!certificate)
    return TStatus::Success();
  TResult<QSslConfiguration> loaded = LoadServerTls(Options.TlsCertificateFile, Options.TlsKeyFile);
  if (!loaded)
    return loaded.Error();
  Tls = std::move(*loaded);
  *Options.Log << "kronvel-mapserver: TLS with the certificate "
               << Options.TlsCertificateFile.toStdString() << std::endl;
  // Whoever reads the key can pose as the server; it still starts, as ssh
  // warns of a host key others can read.
  struct stat keyFile = {};
  if (::stat(QFile::encodeName(Options.TlsKeyFile).constData(), &keyFile) == 0 &&
      (keyFile.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    *Options.Log << "kronvel-mapserver: the key file " << Options.TlsKeyFile.toStdString()
                 << " can be read by other users: chmod 600 it" << std::endl;
  }
  return TStatus::Success();
}

bool TMapServer::StartTls(TClient& client) {
  // The server's child: one whose deletion is pending goes with the server
  // at the latest.
  auto* socket = new QSslSocket(this);
  socket->setSslConfiguration(*Tls);
  // What a player sends is held at most this much before the hub takes it.
  socket->setReadBufferSize(static_cast<qint64>(ReadBuffer.size()) * kTlsReadsPerEvent);
  if (!socket->setSocketDescriptor(client.Descriptor, QAbstractSocket::ConnectedState)) {
    delete socket;
    return false;
  }
  client.Tls = socket;
  const TConnectionId id = client.Id;
  connect(socket, &QSslSocket::readyRead, this, [this, id] { ReadTls(id); });
  connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, id] { TlsWritten(id); });
  // A failed handshake (a player without TLS, say) or a closed connection:
  // the client goes once the socket's own signal has returned. A socket
  // deleted meanwhile takes its queued calls with it.
  connect(
      socket, &QSslSocket::errorOccurred, socket,
      [this, id, socket](QAbstractSocket::SocketError error) {
        const TClient* found = Find(id);
        if (!found || found->Tls != socket)
          return;
        Drop(id, error == QAbstractSocket::RemoteHostClosedError
                     ? QString()
                     : QStringLiteral("its TLS connection failed: %1").arg(socket->errorString()));
      },
      Qt::QueuedConnection);
  connect(
      socket, &QSslSocket::disconnected, socket,
      [this, id, socket] {
        const TClient* found = Find(id);
        if (found && found->Tls == socket)
          Drop(id, QString());
      },
      Qt::QueuedConnection);
  socket->startServerEncryption();
  return true;
}

void TMapServer::ReadTls(TConnectionId id) {
  EventMs = NowMs();
  for (int round = 0; round < kTlsReadsPerEvent; ++round) {
    const TClient* found = Find(id);
    if (!found || !found->Tls)
      break;
    const qint64 got = found->Tls->read(reinterpret_cast<char*>(ReadBuffer.data()),
                                        static_cast<qint64>(ReadBuffer.size()));
    if (got <= 0)
      break;
    const TStatus status =
        Hub.Received(id, ReadBuffer.data(), static_cast<std::size_t>(got), EventMs);
    if (!status) {
      Drop(id, QString::fromStdString(status.Message()));
      break;
    }
  }
  // More than a turn's share: the rest after the others.
  if (const TClient* found = Find(id); found && found->Tls && found->Tls->bytesAvailable() > 0)
    QTimer::singleShot(0, found->Tls, [this, id] { ReadTls(id); });
  DropPending();
  AfterHubChange();
}

void TMapServer::TlsWritten(TConnectionId id) {
  TClient* found = Find(id);
  if (!found || found->WriteFailed)
    return;
  // A client whose moment of coalescing has not ended waits for its turn.
  if (!found->WritePending)
    Flush(*found);
  AfterFlush(id, *found);
  DropPending();
}

void TMapServer::FlushTls(TClient& client) {
  iovec pieces[kTlsPiecesPerWrite];
  while (!client.Queue.Empty() &&
         client.Tls->bytesToWrite() + client.Tls->encryptedBytesToWrite() < kTlsHeldBytes) {
    const std::size_t count = client.Queue.Gather(pieces, kTlsPiecesPerWrite);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto length = static_cast<qint64>(pieces[i].iov_len);
      if (client.Tls->write(static_cast<const char*>(pieces[i].iov_base), length) != length) {
        client.WriteFailed = true;
        return;
      }
      taken += pieces[i].iov_len;
    }
    client.Queue.Consume(taken);
  }
}

void TMapServer::CloseConnection(TClient& client) {
  if (!client.Tls) {
    ::close(client.Descriptor);
    return;
  }
  QSslSocket* socket = client.Tls;
  client.Tls = nullptr;
  socket->disconnect();
  socket->abort();
  socket->deleteLater();
}

}  // namespace kronvel

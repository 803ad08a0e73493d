/*
 * Lets a second start pass its files over a local socket to the program already running. Both
 * starts derive the same socket path from the settings file; the later one connects, writes its
 * encoded list and waits for a short acknowledgement, while the listening one checks the peer,
 * collects the message and emits the files. HandToRunning has to come before Listen, because
 * Listen removes whatever socket lies at the path.
 */
#include "app/TInstanceDoor.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "app/OpenedFiles.h"

namespace kronvel {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kReadMs = 3000;
const QByteArray kTaken = QByteArrayLiteral("ok\n");

// A folder of this user's that no one else may enter or change.
bool IsPrivateFolder(const std::string& folder) {
  struct stat status {};
  // lstat does not follow a symbolic link, so a link fails the directory test. Any group or other
  // bit fails the mask: 0700 passes, 0750 leaves 050.
  return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

std::optional<std::string> PrivateSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime))
    return std::string(runtime);
  const std::string folder = "/tmp/kronvel-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);  // an existing one is checked as any other
  if (IsPrivateFolder(folder))
    return folder;
  return std::nullopt;
}

// Asks the kernel for the peer's user id; a failed query counts as a foreign peer.
bool IsOwnUsersPeer(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                      &size) == 0 &&
         peer.uid == ::getuid();
}

}  // namespace

std::optional<QString> TInstanceDoor::SocketPathFor(const std::string& settingsFile) {
  const auto folder = PrivateSocketFolder();
  if (!folder)
    return std::nullopt;
  // 24 hex digits keep the socket name short however long the settings path is. The text itself is
  // hashed, so two spellings of one path give two sockets.
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(settingsFile), QCryptographicHash::Sha256)
          .toHex()
          .left(24);
  return QString::fromStdString(*folder) + QStringLiteral("/kronvel-") + QString::fromLatin1(hash);
}

TInstanceDoor::TInstanceDoor(QString socketPath, int answerMs, QObject* parent)
    : QObject(parent), SocketPath(std::move(socketPath)), AnswerMs(answerMs) {
  connect(&Server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = Server.nextPendingConnection())
      Receive(socket);
  });
}

TInstanceDoor::THandoff TInstanceDoor::HandToRunning(const std::vector<std::string>& files) const {
  QLocalSocket socket;
  socket.connectToServer(SocketPath);
  if (!socket.waitForConnected(kConnectMs))
    return hoNobodyRuns;
  socket.write(QByteArray::fromStdString(EncodeHandoff(files)));
  if (!socket.waitForBytesWritten(kConnectMs))
    return hoNoAnswer;
  QByteArray answer;
  // The answer may come in pieces, and AnswerMs limits each wait, not their sum.
  while (answer.size() < kTaken.size() && socket.waitForReadyRead(AnswerMs))
    answer += socket.readAll();
  return answer == kTaken ? hoTaken : hoNoAnswer;
}

bool TInstanceDoor::Listen() {
  // No program answered on the socket: what is left there is a dead one's.
  QLocalServer::removeServer(SocketPath);
  // Takes effect only when set before listen.
  Server.setSocketOptions(QLocalServer::UserAccessOption);
  return Server.listen(SocketPath);
}

void TInstanceDoor::Receive(QLocalSocket* socket) {
  if (!IsOwnUsersPeer(*socket)) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  auto received = std::make_shared<QByteArray>();
  // One deadline covers the whole message, since arriving data does not restart it; as the
  // socket's child it goes with it.
  auto* deadline = new QTimer(socket);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
    *received += socket->read(static_cast<qint64>(kHandoffMaxBytes) + 1 - received->size());
    // The read above takes at most one byte past the limit, enough to tell a message too long from
    // one that just fits.
    if (received->size() > static_cast<qsizetype>(kHandoffMaxBytes)) {
      socket->abort();
      return;
    }
    // Without the closing blank line the message is still incomplete, so the next readyRead
    // continues it.
    if (!received->endsWith("\n\n"))
      return;
    const auto files = DecodeHandoff(received->toStdString());
    if (!files) {
      socket->abort();
      return;
    }
    socket->write(kTaken);
    // Unlike abort, this lets the queued answer go out before closing.
    socket->disconnectFromServer();
    emit FilesArrived(*files);
  });
  deadline->start(kReadMs);
}

}  // namespace kronvel

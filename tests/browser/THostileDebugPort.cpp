/*
 * Plays the browser's end of a debugging connection: an HTTP target list, a WebSocket upgrade,
 * then protocol messages, going wrong in the way the constructor was told. Read collects the bytes
 * and passes a complete request head to AnswerRequest or, after the upgrade, the buffer to
 * ReadMessages, which hands text on to Answer. How far a socket has come is kept on the socket
 * itself, in the properties "buffer" and "websocket", while the behaviour and the count of
 * streamed bytes belong to the whole port. It all runs from Qt signals, so the event loop must be
 * turning.
 */
#include "THostileDebugPort.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

namespace kronvel::test {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
// The first byte of a WebSocket frame joins the final bit with an opcode: 0x81 is a whole text
// message, 0x01 the first fragment of one.
constexpr quint8 kFinal = 0x80;
constexpr quint8 kText = 0x1;
constexpr quint8 kContinuation = 0x0;
constexpr quint8 kClose = 0x8;

// The head of a server's (unmasked) WebSocket frame.
QByteArray FrameHead(quint8 first, quint64 length) {
  QByteArray head(1, static_cast<char>(first));
  // The length takes the shortest of three forms, high byte first: 125 is the byte 125 alone, 300
  // is 126 then 1 and 44, and 65536, the size of one chunk, is 127 then eight bytes.
  if (length < 126) {
    head.append(static_cast<char>(length));
  } else if (length < 65536) {
    head.append(static_cast<char>(126));
    for (int shift = 8; shift >= 0; shift -= 8)
      head.append(static_cast<char>((length >> shift) & 0xFF));
  } else {
    head.append(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8)
      head.append(static_cast<char>((length >> shift) & 0xFF));
  }
  return head;
}

// Joined as plain text with no escaping, so params must already be valid JSON.
QByteArray Event(const QByteArray& method, const QByteArray& params) {
  return "{\"method\":\"" + method + "\",\"params\":" + params + "}";
}

}  // namespace

THostileDebugPort::THostileDebugPort(TBehaviour behaviour, int count)
    : Behaviour(behaviour), Count(count) {
  connect(&Server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = Server.nextPendingConnection()) {
      // A pending connection starts as a child of the server. As a child of the port, it goes with
      // the port if it has not been deleted on disconnecting.
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

bool THostileDebugPort::Listen() {
  // Port 0 lets the system pick a free one. TargetList writes that number into the page's address,
  // so listening has to come first.
  return Server.listen(QHostAddress::LocalHost, 0);
}

QByteArray THostileDebugPort::TargetList() const {
  return QStringLiteral(R"([{"id":"A","type":"page","title":"game","url":"http://g/main.php",)"
                        R"("webSocketDebuggerUrl":"ws://127.0.0.1:%1/devtools/page/A"}])")
      .arg(Port())
      .toUtf8();
}

void THostileDebugPort::Read(QTcpSocket* socket) {
  // A request or frame may arrive in pieces, so the bytes left from the last call are put in front
  // of the new ones.
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  if (socket->property("websocket").toBool()) {
    ReadMessages(socket, buffer);
  } else if (const qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0) {
    const QByteArray head = buffer.left(end);
    buffer.remove(0, end + 4);
    AnswerRequest(socket, head);
  }
  // Stored on each path: an unfinished head or frame waits here for the next bytes, and what was
  // used up is gone.
  socket->setProperty("buffer", buffer);
}

void THostileDebugPort::AnswerRequest(QTcpSocket* socket, const QByteArray& head) {
  if (head.startsWith("GET /json/list")) {
    // With no Content-Length the body lasts until the connection closes. Blanks after the bracket
    // are legal JSON, so what has come so far is an unfinished list and not a malformed one.
    if (Behaviour == TBehaviour::EndlessList)
      return Stream(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n[",
                    QByteArray(kChunkBytes, ' '));
    const QByteArray list = TargetList();
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(list.size()) + "\r\nConnection: close\r\n\r\n" + list;
    if (Behaviour != TBehaviour::SlowList) {
      socket->write(answer);
      // Qt closes the connection after the queued bytes have been written, so the answer is not
      // cut short.
      return socket->disconnectFromHost();
    }
    // The timer belongs to the socket and stops with it. The lambda eats its own copy of the
    // answer, which is over 200 bytes long and so takes more than a minute.
    auto* drip = new QTimer(socket);
    connect(drip, &QTimer::timeout, socket, [socket, answer]() mutable {
      socket->write(answer.left(1));
      answer.remove(0, 1);
      if (answer.isEmpty())
        socket->disconnectFromHost();
    });
    return drip->start(kSlowByteMs);
  }
  // Any request other than the target list is taken for the WebSocket upgrade.
  QByteArray key;
  for (const QByteArray& line : head.split('\n')) {
    // Header names may come in any case, so a lowered copy is compared. The key is cut from the
    // original line, because base64 depends on case; 18 is the length of the name with its colon.
    if (line.toLower().startsWith("sec-websocket-key:"))
      key = line.mid(18).trimmed();
  }
  // The handshake answer WebSocket prescribes: the SHA-1 of the key and this fixed text, in
  // base64. A conforming client drops the connection if it differs.
  const QByteArray accept = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                     QCryptographicHash::Sha1)
                                .toBase64();
  socket->write(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n\r\n");
  socket->setProperty("websocket", true);
  const QByteArray payload(kChunkBytes, 'a');
  // Both streams start at once, without waiting for a command. Here each frame is complete but
  // none is final, so just the sum grows: 128 fragments make 8 MiB. HugeFrame sends one head
  // declaring 1 GiB and then bare payload, and the stream's 400 MiB end comes before that frame is
  // full.
  if (Behaviour == TBehaviour::EndlessMessage)
    Stream(socket, FrameHead(kText, kChunkBytes) + payload,
           FrameHead(kContinuation, kChunkBytes) + payload);
  else if (Behaviour == TBehaviour::HugeFrame)
    Stream(socket, FrameHead(kFinal | kText, quint64{1} << 30), payload);
}

void THostileDebugPort::ReadMessages(QTcpSocket* socket, QByteArray& buffer) {
  while (buffer.size() >= 2) {
    const auto byte = [&buffer](qsizetype at) { return static_cast<quint8>(buffer[at]); };
    qsizetype head = 2;
    quint64 length = byte(1) & 0x7F;
    if (length >= 126) {
      const int bytes = length == 126 ? 2 : 8;
      // Nothing has been taken from the buffer yet, so leaving here starts the same frame afresh
      // when more bytes come.
      if (buffer.size() < 2 + bytes)
        return;
      // The marker 126 or 127 gives way to the real length, high byte first: 1 and 44 make 300.
      length = 0;
      for (int i = 0; i < bytes; ++i)
        length = length << 8 | byte(2 + i);
      head += bytes;
    }
    const qsizetype maskAt = head;
    head += 4;  // every frame from a client is masked
    if (static_cast<quint64>(buffer.size() - head) < length)
      return;
    QByteArray message = buffer.mid(head, static_cast<qsizetype>(length));
    for (qsizetype i = 0; i < message.size(); ++i)
      message[i] = static_cast<char>(message[i] ^ buffer[maskAt + i % 4]);
    // Read before the frame is removed, because byte looks into the buffer itself. The final bit
    // is not examined: each text frame counts as a whole message, and opcodes other than text and
    // close are dropped unanswered.
    const quint8 opcode = byte(0) & 0x0F;
    buffer.remove(0, head + static_cast<qsizetype>(length));
    if (opcode == kClose)
      return socket->disconnectFromHost();
    if (opcode == kText)
      Answer(socket, message);
  }
}

void THostileDebugPort::Answer(QTcpSocket* socket, const QByteArray& message) {
  // An endless message leaves no room for answers.
  if (Behaviour == TBehaviour::SilentSocket || Behaviour == TBehaviour::EndlessMessage ||
      Behaviour == TBehaviour::HugeFrame)
    return;
  const QJsonObject command = QJsonDocument::fromJson(message).object();
  // The id is echoed so the sender can match the answer to its command. Text that is not a JSON
  // object yields an empty one and so id 0.
  const QByteArray id = QByteArray::number(command.value(u"id").toInt());
  if (command.value(u"method").toString() != u"Page.getFrameTree")
    return SendText(socket, "{\"id\":" + id + ",\"result\":{}}");
  // The tree goes out before the frame events, so the top frame T is known by the time the others
  // hang from it.
  SendText(socket,
           "{\"id\":" + id +
               R"(,"result":{"frameTree":{"frame":{"id":"T","url":"http://g/main.php"}}}})");
  SendFrames(socket);
}

void THostileDebugPort::SendText(QTcpSocket* socket, const QByteArray& text) {
  socket->write(FrameHead(kFinal | kText, static_cast<quint64>(text.size())) + text);
}

void THostileDebugPort::SendFrames(QTcpSocket* socket) {
  if (Behaviour != TBehaviour::FramesChain && Behaviour != TBehaviour::FrameFlood)
    return;
  // The whole flood is queued in one go, without returning to the event loop between messages.
  for (int i = 1; i <= Count; ++i) {
    const QByteArray id = "\"F" + QByteArray::number(i) + "\"";
    if (Behaviour == TBehaviour::FrameFlood) {
      SendText(socket, Event("Page.frameStartedLoading", "{\"frameId\":" + id + "}"));
      continue;
    }
    // F1 hangs from T, F2 from F1 and so on, each one level deeper, so that the detach of T below
    // asks for the whole chain at once.
    const QByteArray parent = i == 1 ? "\"T\"" : "\"F" + QByteArray::number(i - 1) + "\"";
    SendText(socket, Event("Page.frameAttached",
                           "{\"frameId\":" + id + ",\"parentFrameId\":" + parent + "}"));
  }
  if (Behaviour == TBehaviour::FramesChain)
    SendText(socket, Event("Page.frameDetached", R"({"frameId":"T"})"));
}

void THostileDebugPort::Stream(QTcpSocket* socket, const QByteArray& start,
                               const QByteArray& chunk) {
  socket->write(start);
  Streamed += start.size();
  const auto more = [this, socket, chunk] {
    // Only a little is ever queued here: the stream grows on the reader's
    // side alone.
    while (socket->bytesToWrite() < 4 * kChunkBytes && Streamed < kMaxStreamBytes) {
      // Queued until 256 KiB wait to be sent. Streamed adds up over the port's sockets and may
      // pass the limit by less than one chunk.
      socket->write(chunk);
      Streamed += chunk.size();
    }
    // Closes once the last bytes have left the queue.
    if (Streamed >= kMaxStreamBytes && socket->bytesToWrite() == 0)
      socket->disconnectFromHost();
  };
  // Each time bytes go out the queue is topped up. A reader that stops reading brings no such
  // signal, so the stream pauses, and it ends with the socket.
  connect(socket, &QTcpSocket::bytesWritten, socket, more);
  more();
}

}  // namespace kronvel::test

/*
 * Lets a test play the other end of a connection inside its own event loop. Arriving bytes are
 * split into payloads by the readyRead handler, which runs only while events are processed, so the
 * waiting calls here turn the loop until their condition holds or time runs out. Accepted
 * connections become peers that the scripted server owns.
 */
#include "NetTestSupport.h"

#include <QCoreApplication>

#include <random>

#include "WaitFor.h"
#include "map/MapFile.h"
#include "map/TMapStore.h"

namespace kronvel::test {

bool WriteNoisyLabyrinths(const QString& path, unsigned seed) {
  auto seeded = TMapStore::Create();
  std::mt19937 random(seed);
  for (TLevelSet& lab : seeded->LevelSets(mkLabyrinth)) {
    for (TMapLevel& level : lab.Levels) {
      for (auto& column : level.Cells) {
        for (TMapCell& cell : column) {
          // The remainder keeps the wall kind within 0 to 10.
          cell.Top = static_cast<TWallKind>(random() % 11);
          cell.TrapKind = static_cast<std::uint8_t>(random());
        }
      }
    }
  }
  return static_cast<bool>(WriteMapFile(*seeded, mkLabyrinth, path.toStdString()));
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  // Sockets closed in a step are deleted before the condition is asked again.
  return WaitFor(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return condition();
      },
      timeoutMs);
}

void Pump(int ms) {
  RunEventsFor(ms);
}

TPacketPeer::TPacketPeer(QTcpSocket* socket) : Socket(socket) {
  QObject::connect(Socket, &QTcpSocket::readyRead, Socket, [this] {
    const QByteArray bytes = Socket->readAll();
    ReceiveFrames(State, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()),
                  [this](const std::uint8_t* payload, std::size_t size) {
                    Received.emplace_back(payload, payload + size);
                    return TFrameVerdict::Taken;
                  });
  });
}

void TPacketPeer::Send(TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  SendRaw(BuildFrame(packet.data(), packet.size()));
}

void TPacketPeer::SendRaw(const TBytes& bytes) {
  Socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  Socket->flush();
}

// Taken marks how far earlier waits have read. Packets of other types are passed over for good:
// with A, B received, waiting for B leaves that A out of reach of a later wait. On a timeout the
// result is nullopt and everything received so far has been passed.
std::optional<TBytes> TPacketPeer::WaitFor(TPacketType type, int timeoutMs) {
  std::optional<TBytes> body;
  WaitUntil(
      [&] {
        for (; Taken < Received.size(); ++Taken) {
          const TBytes& packet = Received[Taken];
          if (packet.size() >= kPacketHeaderBytes && packet[0] == type) {
            body = TBytes(packet.begin() + kPacketHeaderBytes, packet.end());
            // The return skips the loop's own step; without this the next wait would give the same
            // packet again.
            ++Taken;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return body;
}

// Counts over all that was received, whether or not a wait has passed it.
int TPacketPeer::Count(TPacketType type) const {
  int count = 0;
  for (const TBytes& packet : Received)
    count += packet.size() >= 8 && packet[0] == type;
  return count;
}

TScriptedServer::TScriptedServer() {
  // Port 0 lets the system choose a free port, which Port() then reports.
  Server.listen(QHostAddress::LocalHost, 0);
}

TScriptedServer::~TScriptedServer() {
  Peers.clear();
}

TPacketPeer* TScriptedServer::Accept(int timeoutMs) {
  if (!WaitUntil([&] { return Server.hasPendingConnections(); }, timeoutMs))
    return nullptr;
  // Held by pointer, so peers handed out earlier stay where they are when the vector grows.
  Peers.push_back(std::make_unique<TPacketPeer>(Server.nextPendingConnection()));
  return Peers.back().get();
}

}  // namespace kronvel::test

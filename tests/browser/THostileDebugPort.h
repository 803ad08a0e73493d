#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kronvel::test {

// A debugging port on loopback that answers as a hostile program on the
// machine would. Its target list names one page ("main.php") whose WebSocket
// is on this port; what the list and the socket do then is the port's
// behaviour. Endless streams stop by themselves after kMaxStreamBytes, or
// when the other side goes.
class THostileDebugPort : public QObject {
 public:
  enum class TBehaviour {
    // Answers the commands, then attaches Count frames, each below the one
    // before, under the top frame, and detaches the top frame.
    FramesChain,
    // Answers the commands, then starts loading Count frames of new ids.
    FrameFlood,
    // The target list: 200 and a body that does not end.
    EndlessList,
    // The socket sends one text message, in fragments, that does not end.
    EndlessMessage,
    // The socket sends one text frame that declares 1 GiB and streams it.
    HugeFrame,
    // The target list comes one byte every kSlowByteMs.
    SlowList,
    // The socket opens and answers nothing.
    SilentSocket,
  };
  static constexpr qint64 kMaxStreamBytes = qint64{400} << 20;
  static constexpr int kSlowByteMs = 300;

  explicit THostileDebugPort(TBehaviour behaviour, int count = 0);

  bool Listen();
  quint16 Port() const { return Server.serverPort(); }
  qint64 BytesStreamed() const { return Streamed; }

 private:
  void Read(QTcpSocket* socket);
  void AnswerRequest(QTcpSocket* socket, const QByteArray& head);
  void ReadMessages(QTcpSocket* socket, QByteArray& buffer);
  void Answer(QTcpSocket* socket, const QByteArray& message);
  void SendText(QTcpSocket* socket, const QByteArray& text);
  void SendFrames(QTcpSocket* socket);
  // Keeps an endless stream going on socket: chunk after chunk, while the
  // other side reads.
  void Stream(QTcpSocket* socket, const QByteArray& start, const QByteArray& chunk);
  QByteArray TargetList() const;

  TBehaviour Behaviour;
  int Count;
  qint64 Streamed = 0;
  QTcpServer Server;
  QTimer SlowTimer;
};

}  // namespace kronvel::test

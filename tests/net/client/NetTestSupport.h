#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <vector>

#include "net/Framing.h"
#include "net/NetUtils.h"
#include "net/client/TNetObjWindow.h"

namespace kronvel::test {

using TBytes = std::vector<std::uint8_t>;

// Writes a labyrinth map file full of noise drawn from `seed`: a server's
// whole-map replies of it are as large as a packet.
bool WriteNoisyLabyrinths(const QString& path, unsigned seed);

// Runs the event loop until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
// Runs the event loop for a while.
void Pump(int ms);

// Records what the client asks of the window; answers questions as told.
class TRecordingWindow : public TNetObjWindow {
 public:
  std::vector<QString> Errors;
  std::vector<QString> Questions;
  bool Answer = false;
  QString Caption;
  std::vector<QString> CertificateQuestions;
  bool TrustAnswer = false;

  void ShowNetError(const QString& caption, const QString& text) override {
    Caption = caption;
    Errors.push_back(text);
  }
  bool AskNetQuestion(const QString& caption, const QString& text) override {
    Caption = caption;
    Questions.push_back(text);
    return Answer;
  }
  bool AskCertificateTrust(const QString& caption, const QString& text) override {
    Caption = caption;
    CertificateQuestions.push_back(text);
    return TrustAnswer;
  }
};

// One end of a connection that speaks in packets: what arrives is kept as
// payloads, packets are sent as frames.
class TPacketPeer {
 public:
  explicit TPacketPeer(QTcpSocket* socket);
  QTcpSocket* Socket;
  std::vector<TBytes> Received;

  void Send(TPacketType type, const TBytes& body = {});
  void SendRaw(const TBytes& bytes);
  // Waits for a packet of the type; returns its body.
  std::optional<TBytes> WaitFor(TPacketType type, int timeoutMs = 30000);
  int Count(TPacketType type) const;

 private:
  TReceiveState State;
  std::size_t Taken = 0;
};

// A server under the test's control: accepts connections and lets the test
// speak for it.
class TScriptedServer {
 public:
  TScriptedServer();
  ~TScriptedServer();
  quint16 Port() const { return Server.serverPort(); }
  // Waits for the next connection.
  TPacketPeer* Accept(int timeoutMs = 30000);
  std::size_t Accepted() const { return Peers.size(); }

 private:
  QTcpServer Server;
  std::vector<std::unique_ptr<TPacketPeer>> Peers;
};

}  // namespace kronvel::test

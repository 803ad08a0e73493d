#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"
#include "net/ControlRequest.h"

namespace kronvel {

std::string ControlSocketPath(const std::string& dataFolder);

// The running server's control socket: a Unix socket in the data folder
// that only the server's user may open (mode 0600, and the peer's user
// checked by SO_PEERCRED). Each connection sends one request frame and is
// sent one answer; a request that is malformed, too large or too slow is
// refused with an answer saying why.
class TControlSocket : public QObject {
 public:
  using THandler = std::function<TControlAnswer(const TRevertRequest&)>;
  using TNote = std::function<void(const std::string&)>;
  TControlSocket(std::string path, THandler handler, TNote note);
  ~TControlSocket() override;

  TStatus Listen();

  static constexpr std::size_t kMaxConnections = 4;
  static constexpr int kRequestTimeoutMs = 10'000;

 private:
  struct TConnection {
    int Descriptor = -1;
    std::vector<std::uint8_t> Received;
    // Children of the socket object, let go later: a connection ends
    // inside their own signals.
    QSocketNotifier* Notifier = nullptr;
    QTimer* Deadline = nullptr;
  };
  void Accept();
  void Read(int descriptor);
  void Answer(int descriptor, const TControlAnswer& answer);
  void Forget(int descriptor);

  const std::string Path;
  THandler Handler;
  TNote Note;
  int Listening = -1;
  std::unique_ptr<QSocketNotifier> AcceptNotifier;
  std::map<int, TConnection> Connections;
};

}  // namespace kronvel

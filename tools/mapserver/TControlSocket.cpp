/*
 * Serves revert requests over a Unix socket from within the Qt event loop. After Listen a notifier
 * leads to Accept, which registers each admitted connection with a notifier and a deadline; Read
 * gathers bytes until a frame is whole and calls the handler. Every admitted connection that ends
 * while the server runs does so through Answer, which forgets it, sends one answer and closes it.
 */
#include "TControlSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kronvel {

std::string ControlSocketPath(const std::string& dataFolder) {
  return (std::filesystem::path(dataFolder) / "control.socket").string();
}

TControlSocket::TControlSocket(std::string path, THandler handler, TNote note)
    : Path(std::move(path)), Handler(std::move(handler)), Note(std::move(note)) {}

TControlSocket::~TControlSocket() {
  for (auto& entry : Connections)
    ::close(entry.first);
  // The notifier goes before its descriptor is closed, so it does not watch a closed one.
  AcceptNotifier.reset();
  // A failed Listen leaves -1 here, so a path this object did not open is not unlinked.
  if (Listening >= 0) {
    ::close(Listening);
    ::unlink(Path.c_str());
  }
}

TStatus TControlSocket::Listen() {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (Path.size() >= sizeof address.sun_path)
    return TError{"the control socket \"" + Path + "\" has a path too long for a Unix socket"};
  std::memcpy(address.sun_path, Path.c_str(), Path.size() + 1);
  Listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Listening < 0)
    return TError{"no control socket: " + std::string(std::strerror(errno))};
  // A socket left by a server that ended without closing it; the folder's
  // lock tells no other server uses it.
  struct stat left = {};
  // lstat does not follow a link, and only a socket is removed. Any other file at the path stays,
  // and bind then fails.
  if (::lstat(Path.c_str(), &left) == 0 && S_ISSOCK(left.st_mode))
    ::unlink(Path.c_str());
  // Made for the user alone from its first moment.
  const mode_t mask = ::umask(0177);
  const int bound = ::bind(Listening, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Kept because the calls that follow may change errno before the message is built.
  const int error = errno;
  ::umask(mask);
  if (bound != 0 || ::chmod(Path.c_str(), 0600) != 0 || ::listen(Listening, 8) != 0) {
    ::close(Listening);
    Listening = -1;
    return TError{"the control socket \"" + Path +
                  "\" cannot be opened: " + std::strerror(bound != 0 ? error : errno)};
  }
  AcceptNotifier = std::make_unique<QSocketNotifier>(Listening, QSocketNotifier::Read);
  connect(AcceptNotifier.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
  return TStatus::Success();
}

// Takes connections until accept4 has none left, since one signal may stand for several; the
// non-blocking socket makes that last call return at once.
void TControlSocket::Accept() {
  while (true) {
    const int descriptor = ::accept4(Listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0)
      return;
    // The kernel fills in the user who connected, so the peer cannot claim another one.
    ucred peer = {};
    socklen_t length = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::geteuid()) {
      Note("a control connection of user " + std::to_string(peer.uid) +
           " refused: only the server's own user may use it");
      ::close(descriptor);
      continue;
    }
    if (Connections.size() >= kMaxConnections) {
      // This connection is not in the map yet; Answer copes, as Forget does nothing for an unknown
      // descriptor.
      Answer(descriptor, {false, "the server answers " + std::to_string(kMaxConnections) +
                                     " control connections already"});
      continue;
    }
    TConnection& connection = Connections[descriptor];
    connection.Descriptor = descriptor;
    connection.Notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(connection.Notifier, &QSocketNotifier::activated, this,
            [this, descriptor] { Read(descriptor); });
    // Runs from the accept and is not restarted by arriving bytes, so a request trickling in byte
    // by byte is still cut off after 10 seconds.
    connection.Deadline = new QTimer(this);
    connection.Deadline->setSingleShot(true);
    connect(connection.Deadline, &QTimer::timeout, this, [this, descriptor] {
      Answer(descriptor, {false, "the request did not come whole within " +
                                     std::to_string(kRequestTimeoutMs / 1000) + " s"});
    });
    connection.Deadline->start(kRequestTimeoutMs);
  }
}

void TControlSocket::Read(int descriptor) {
  const auto found = Connections.find(descriptor);
  if (found == Connections.end())
    return;
  // Refers into the map entry, which Answer erases; that is why each call of Answer below is the
  // last use of the connection.
  std::vector<std::uint8_t>& received = found->second.Received;
  std::uint8_t chunk[256];
  const ssize_t got = ::recv(descriptor, chunk, sizeof chunk, 0);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    return;
  if (got <= 0) {
    Answer(descriptor, {false, "the request ended before it was whole"});
    return;
  }
  received.insert(received.end(), chunk, chunk + got);
  const TControlFrame frame =
      ReadControlFrame(received.data(), received.size(), kMaxControlRequestBytes);
  if (frame.State == TControlFrame::csNeedMore)
    return;
  if (frame.State == TControlFrame::csRefused) {
    Note("a control request refused: " + frame.Problem);
    Answer(descriptor, {false, "request refused: " + frame.Problem});
    return;
  }
  const TResult<TRevertRequest> request = ReadControlRequest(received.data() + 4, frame.Length);
  if (!request) {
    Note("a control request refused: " + request.Message());
    Answer(descriptor, {false, "request refused: " + request.Message()});
    return;
  }
  // The handler runs within this call, so the event loop of this thread waits until it returns.
  Answer(descriptor, Handler(*request));
}

void TControlSocket::Forget(int descriptor) {
  const auto found = Connections.find(descriptor);
  if (found == Connections.end())
    return;
  // deleteLater acts only when control is back in the event loop; until then the notifier must not
  // fire for a descriptor about to be closed.
  found->second.Notifier->setEnabled(false);
  found->second.Notifier->deleteLater();
  found->second.Deadline->stop();
  found->second.Deadline->deleteLater();
  Connections.erase(found);
}

void TControlSocket::Answer(int descriptor, const TControlAnswer& answer) {
  // Forgotten before the close: the kernel may give the same number to the next connection, which
  // must not meet the old entry.
  Forget(descriptor);
  // The answer is small and the asker waits for it: it is written whole,
  // waiting a while for a full socket buffer, never for ever.
  const std::vector<std::uint8_t> bytes = BuildControlAnswer(answer);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t wrote =
        ::send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote > 0) {
      sent += static_cast<std::size_t>(wrote);
      continue;
    }
    pollfd writable = {descriptor, POLLOUT, 0};
    // A full buffer is waited for up to 2 seconds at a time. Any other error, or a wait that runs
    // out, drops the rest of the answer.
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
        ::poll(&writable, 1, 2000) > 0)
      continue;
    break;
  }
  ::close(descriptor);
}

}  // namespace kronvel

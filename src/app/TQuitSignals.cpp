/*
 * Turns the quit signals into a Qt signal. The handler writes one byte to a socket pair, the
 * notifier wakes the event loop, and ReadSignal emits QuitAsked outside the handler. The sockets
 * and the former actions are file-wide, because a plain C handler has no object to reach them
 * through.
 */
#include "app/TQuitSignals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace kronvel {

namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// The socket pair: the handler writes to [0], the loop reads [1].
int SignalSockets[2] = {-1, -1};
struct sigaction FormerActions[kQuitSignals.size()];

// May interrupt code between a failed call and its look at errno, so errno is put back.
extern "C" void WriteSignal(int signalNumber) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // A full pair means a quit is already on its way: the byte may go.
  [[maybe_unused]] const ssize_t written = ::write(SignalSockets[0], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
  // Non-blocking at both ends: the handler must not hang on a full pair, and ReadSignal's loop
  // must end once the pair is empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalSockets) != 0)
    return;
  Notifier = std::make_unique<QSocketNotifier>(SignalSockets[1], QSocketNotifier::Read);
  connect(Notifier.get(), &QSocketNotifier::activated, this, &TQuitSignals::ReadSignal);
  struct sigaction action = {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, when the sockets the handler writes to exist.
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
    ::sigaction(kQuitSignals[i], &action, &FormerActions[i]);
}

TQuitSignals::~TQuitSignals() {
  if (!Notifier)
    return;
  // The former actions return before the sockets close, else a late signal would write to a closed
  // descriptor.
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
    ::sigaction(kQuitSignals[i], &FormerActions[i], nullptr);
  Notifier.reset();
  for (int& socket : SignalSockets) {
    ::close(socket);
    socket = -1;
  }
}

void TQuitSignals::ReadSignal() {
  unsigned char byte = 0;
  while (::read(SignalSockets[1], &byte, 1) == 1)
    emit QuitAsked(byte);
}

}  // namespace kronvel

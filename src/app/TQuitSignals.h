#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace kronvel {

// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, the end of the session)
// as a signal of the event loop: the handler only writes the signal's number
// into a socket pair, and the loop reads it there, where anything may be
// done. One such object at a time; the signals' former handling comes back
// when it goes.
class TQuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit TQuitSignals(QObject* parent = nullptr);
  ~TQuitSignals() override;

  // The signals are caught (false: the socket pair could not be made, and
  // the signals end the program as before).
  bool Catching() const { return Notifier != nullptr; }

 signals:
  void QuitAsked(int signalNumber);

 private:
  void ReadSignal();

  std::unique_ptr<QSocketNotifier> Notifier;
};

}  // namespace kronvel

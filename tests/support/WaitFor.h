#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <functional>

namespace kronvel::test {

// Runs the event loop until condition holds or the time is up; answers
// whether it held. The tests of every layer wait through this. The default
// time is generous: browsers start slowly on a machine busy with other tests,
// and a condition that holds ends the wait at once.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return true;
}

// Runs the event loop for the time given, for checks that nothing more comes.
inline void RunEventsFor(int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

}  // namespace kronvel::test

#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kronvel::test {

// A named pipe that a reader must never wait on. Should a reader still be
// waiting for a writer after a grace period, the watchdog opens the pipe
// for writing and closes it, so that the reader sees its end and the test
// fails instead of hanging; Released() then tells that it had to.
class TFifoWatchdog {
 public:
  explicit TFifoWatchdog(std::string path, std::chrono::seconds grace = std::chrono::seconds(5))
      : Path(std::move(path)) {
    Made = ::mkfifo(Path.c_str(), 0600) == 0;
    Watcher = std::thread([this, grace] { Watch(grace); });
  }
  ~TFifoWatchdog() {
    {
      const std::lock_guard<std::mutex> lock(Mutex);
      Stopping = true;
    }
    Wake.notify_all();
    Watcher.join();
  }
  TFifoWatchdog(const TFifoWatchdog&) = delete;
  TFifoWatchdog& operator=(const TFifoWatchdog&) = delete;

  bool Made = false;
  bool Released() {
    const std::lock_guard<std::mutex> lock(Mutex);
    return HadToRelease;
  }

 private:
  void Watch(std::chrono::seconds grace) {
    std::unique_lock<std::mutex> lock(Mutex);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!Stopping) {
      if (Wake.wait_until(lock, deadline) == std::cv_status::timeout)
        break;
    }
    // Keeps releasing until the test is over: a reader may come late.
    while (!Stopping) {
      // Opening for writing without blocking succeeds only while a reader waits.
      const int writer = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) {
        ::close(writer);
        HadToRelease = true;
      }
      Wake.wait_for(lock, std::chrono::milliseconds(100));
    }
  }

  std::string Path;
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Stopping = false;
  bool HadToRelease = false;
  std::thread Watcher;
};

}  // namespace kronvel::test

#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kronvel {

// One non-blocking send to a connected socket; Written tells how much the
// kernel took.
struct TDirectWrite {
  int Descriptor = -1;
  const char* Data = nullptr;
  std::size_t Size = 0;
  std::size_t Written = 0;
};

// Sends many small writes to many sockets at once. On loopback the kernel
// does the receiving side's work inside the sender's write, so a cell sent to
// hundreds of players is worth spreading over a few threads. Run returns when
// every write is done; nothing else touches the sockets meanwhile.
class TParallelWriter {
 public:
  explicit TParallelWriter(int threads);
  ~TParallelWriter();
  TParallelWriter(const TParallelWriter&) = delete;
  TParallelWriter& operator=(const TParallelWriter&) = delete;

  void Run(std::vector<TDirectWrite>& writes);

 private:
  void Work();
  void TakeJobs();

  std::mutex Mutex;
  std::condition_variable Wake;
  std::condition_variable Done;
  std::vector<std::thread> Threads;
  std::vector<TDirectWrite>* Jobs = nullptr;
  std::size_t Next = 0;
  int Busy = 0;
  std::uint64_t Round = 0;
  bool Quit = false;
};

}  // namespace kronvel

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kronvel {

// Sends to many sockets at once. On loopback the kernel does the receiving
// side's work inside the sender's write, so a cell sent to hundreds of
// players is worth spreading over a few threads. Run calls the job once for
// each of 0..count-1, each call touching its own socket only, and returns
// when every call is done.
//
// Run waits for the work, not for the threads: a thread the system has not
// woken yet when the others have done everything takes no part in that
// round, and never in a round that has ended.
class TParallelWriter {
 public:
  explicit TParallelWriter(int threads);
  ~TParallelWriter();
  TParallelWriter(const TParallelWriter&) = delete;
  TParallelWriter& operator=(const TParallelWriter&) = delete;

  void Run(std::size_t count, const std::function<void(std::size_t)>& job);

 private:
  void Work();
  void TakeJobs(std::uint32_t round, const std::function<void(std::size_t)>* job,
                std::size_t count);

  std::mutex Mutex;
  std::condition_variable Wake;
  std::condition_variable Done;
  std::vector<std::thread> Threads;
  const std::function<void(std::size_t)>* Job = nullptr;
  std::size_t Count = 0;
  std::uint32_t Round = 0;
  // The round in the high half and the next job to take in the low half,
  // so that a job is taken only in the round it belongs to.
  std::atomic<std::uint64_t> Claim = 0;
  std::atomic<std::size_t> Finished = 0;  // jobs of the round done
  bool Quit = false;
};

}  // namespace kronvel

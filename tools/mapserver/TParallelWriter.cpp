#include "TParallelWriter.h"

#include <algorithm>

namespace kronvel {
namespace {

// Below this many writes the threads cost more than they save.
constexpr std::size_t kSpreadFrom = 32;
// Writes are taken this many at a time: taking one is an atomic step that
// all the threads contend for, a lock each time would cost more than the
// writes.
constexpr std::size_t kJobsPerTake = 16;

}  // namespace

TParallelWriter::TParallelWriter(int threads) {
  for (int i = 0; i < threads; ++i)
    Threads.emplace_back([this] { Work(); });
}

TParallelWriter::~TParallelWriter() {
  {
    std::lock_guard lock(Mutex);
    Quit = true;
  }
  Wake.notify_all();
  for (std::thread& thread : Threads)
    thread.join();
}

void TParallelWriter::TakeJobs() {
  for (;;) {
    const std::size_t first = Next.fetch_add(kJobsPerTake, std::memory_order_relaxed);
    if (first >= Count)
      return;
    const std::size_t end = std::min(Count, first + kJobsPerTake);
    for (std::size_t index = first; index < end; ++index)
      (*Job)(index);
  }
}

void TParallelWriter::Run(std::size_t count, const std::function<void(std::size_t)>& job) {
  if (count < kSpreadFrom || Threads.empty()) {
    for (std::size_t i = 0; i < count; ++i)
      job(i);
    return;
  }
  {
    std::lock_guard lock(Mutex);
    Job = &job;
    Count = count;
    Next.store(0, std::memory_order_relaxed);
    Busy = static_cast<int>(Threads.size());
    ++Round;
  }
  Wake.notify_all();
  TakeJobs();
  std::unique_lock lock(Mutex);
  Done.wait(lock, [this] { return Busy == 0; });
  Job = nullptr;
}

void TParallelWriter::Work() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(Mutex);
      Wake.wait(lock, [&] { return Quit || Round != seen; });
      if (Quit)
        return;
      seen = Round;
    }
    TakeJobs();
    std::lock_guard lock(Mutex);
    if (--Busy == 0)
      Done.notify_one();
  }
}

}  // namespace kronvel

#include "TParallelWriter.h"

namespace kronvel {
namespace {

// Below this many writes the threads cost more than they save.
constexpr std::size_t kSpreadFrom = 32;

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
    std::size_t index = 0;
    {
      std::lock_guard lock(Mutex);
      if (Next >= Count)
        return;
      index = Next++;
    }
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
    Next = 0;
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

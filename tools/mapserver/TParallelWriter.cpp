#include "TParallelWriter.h"

#include <sys/socket.h>

namespace kronvel {
namespace {

// Below this many writes the threads cost more than they save.
constexpr std::size_t kSpreadFrom = 32;

void Send(TDirectWrite& write) {
  const ssize_t sent =
      ::send(write.Descriptor, write.Data, write.Size, MSG_DONTWAIT | MSG_NOSIGNAL);
  write.Written = sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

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
      if (Next >= Jobs->size())
        return;
      index = Next++;
    }
    Send((*Jobs)[index]);
  }
}

void TParallelWriter::Run(std::vector<TDirectWrite>& writes) {
  if (writes.size() < kSpreadFrom || Threads.empty()) {
    for (TDirectWrite& write : writes)
      Send(write);
    return;
  }
  {
    std::lock_guard lock(Mutex);
    Jobs = &writes;
    Next = 0;
    Busy = static_cast<int>(Threads.size());
    ++Round;
  }
  Wake.notify_all();
  TakeJobs();
  std::unique_lock lock(Mutex);
  Done.wait(lock, [this] { return Busy == 0; });
  Jobs = nullptr;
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

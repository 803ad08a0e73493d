/*
 * Spreads the numbered jobs of one Run call over the worker threads and the calling thread. Run
 * publishes the job under the mutex and wakes the workers, then everybody takes batches from the
 * shared Claim until none are left, and Run sleeps until Finished reaches the count. Job, Count
 * and Round hold one round at a time, so Run calls must not overlap.
 */
#include "TParallelWriter.h"

#include <algorithm>
#include <limits>

namespace kronvel {
namespace {

// Below this many writes the threads cost more than they save.
constexpr std::size_t kSpreadFrom = 32;
// Writes are taken this many at a time: taking one is an atomic step that
// all the threads contend for, a lock each time would cost more than the
// writes.
constexpr std::uint64_t kJobsPerTake = 16;

}  // namespace

TParallelWriter::TParallelWriter(int threads) {
  for (int i = 0; i < threads; ++i)
    Threads.emplace_back([this] { Work(); });
}

TParallelWriter::~TParallelWriter() {
  {
    // Set under the mutex, so that a worker between its check of Quit and its sleep cannot miss
    // the wake-up.
    std::lock_guard lock(Mutex);
    Quit = true;
  }
  Wake.notify_all();
  for (std::thread& thread : Threads)
    thread.join();
}

void TParallelWriter::TakeJobs(std::uint32_t round, const std::function<void(std::size_t)>* job,
                               std::size_t count) {
  std::uint64_t claim = Claim.load(std::memory_order_acquire);
  for (;;) {
    // A late thread leaves here without touching job, which may be gone once its round has ended.
    if (claim >> 32 != round || (claim & 0xFFFF'FFFFu) >= count)
      return;
    // A failed exchange reloads claim, so round and range are checked again.
    if (!Claim.compare_exchange_weak(claim, claim + kJobsPerTake, std::memory_order_acq_rel))
      continue;
    const std::size_t first = claim & 0xFFFF'FFFFu;
    // With 40 jobs the batches are 0..15, 16..31 and 32..39, and the low half stops at 48.
    const std::size_t end = std::min<std::size_t>(count, first + kJobsPerTake);
    for (std::size_t index = first; index < end; ++index)
      (*job)(index);
    if (Finished.fetch_add(end - first, std::memory_order_acq_rel) + (end - first) == count) {
      // Taking the mutex keeps this notice from falling between Run's check and its sleep.
      std::lock_guard lock(Mutex);
      Done.notify_one();
      return;
    }
    claim = Claim.load(std::memory_order_acquire);
  }
}

void TParallelWriter::Run(std::size_t count, const std::function<void(std::size_t)>& job) {
  // The upper limit keeps the last batch's overshoot from carrying into the round half of Claim.
  if (count < kSpreadFrom || Threads.empty() || count > std::numeric_limits<std::int32_t>::max()) {
    for (std::size_t i = 0; i < count; ++i)
      job(i);
    return;
  }
  std::uint32_t round = 0;
  {
    std::lock_guard lock(Mutex);
    Job = &job;
    Count = count;
    round = ++Round;
    // Zeroed before the release store of Claim, so whoever takes a job of this round counts from
    // zero.
    Finished.store(0, std::memory_order_relaxed);
    Claim.store(static_cast<std::uint64_t>(round) << 32, std::memory_order_release);
  }
  Wake.notify_all();
  TakeJobs(round, &job, count);
  std::unique_lock lock(Mutex);
  Done.wait(lock, [&] { return Finished.load(std::memory_order_acquire) == count; });
  Job = nullptr;
}

void TParallelWriter::Work() {
  std::uint32_t seen = 0;
  for (;;) {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t count = 0;
    {
      std::unique_lock lock(Mutex);
      // Job is null between rounds, so a thread that wakes after the end goes back to sleep.
      Wake.wait(lock, [&] { return Quit || (Round != seen && Job); });
      if (Quit)
        return;
      seen = Round;
      job = Job;
      count = Count;
    }
    TakeJobs(seen, job, count);
  }
}

}  // namespace kronvel

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "TJournalDatabase.h"

namespace kronvel {

// The time before which a journal kept for `days` days lets rows go: a row
// exactly that old stays.
std::int64_t JournalPruneBefore(std::int64_t now, int days);

// Writes the journal on a thread of its own, the rows of a moment (BatchMs)
// in one transaction, so that the relay never waits for the disk. A
// database that cannot be opened or written is told through `note` (once
// for each kind of failure, on the writer's thread) and tried again with the
// next rows; the rows wait meanwhile, up to a bound, the oldest going first.
class TJournal {
 public:
  TJournal(std::string path, int batchMs, std::function<void(const std::string&)> note);
  // Writes what is left.
  ~TJournal();
  TJournal(const TJournal&) = delete;
  TJournal& operator=(const TJournal&) = delete;

  void Add(const TStoredCells& cells, std::int64_t time);
  // Waits until every row added so far is written, or a try to write them
  // failed.
  TStatus Flush();
  // Rows older than `before` go with the next write.
  void Prune(std::int64_t before);

  static constexpr std::size_t kMaxWaitingRows = 200'000;

 private:
  void Work();
  TStatus Write(std::vector<TJournalRow>& rows, std::optional<std::int64_t> pruneBefore);
  void Tell(const TStatus& status, std::size_t lost);

  const std::string Path;
  const int BatchMs;
  const std::function<void(const std::string&)> NoteLine;
  std::unique_ptr<TJournalDatabase> Database;  // the writer's alone
  std::string Failure;                         // the last one told; empty when writing

  std::mutex Mutex;
  std::condition_variable Wake;
  std::condition_variable Done;
  std::deque<TJournalRow> Waiting;
  std::uint64_t Added = 0;      // rows ever added
  std::uint64_t Committed = 0;  // of them written or let go
  std::uint64_t RoundsBegun = 0;
  std::uint64_t RoundsEnded = 0;
  bool LastRoundFailed = false;
  std::string LastFailure;
  std::size_t Lost = 0;  // let go since the last write that succeeded
  bool FlushWanted = false;
  std::optional<std::int64_t> PruneWanted;
  bool Quit = false;
  std::thread Writer;
};

}  // namespace kronvel

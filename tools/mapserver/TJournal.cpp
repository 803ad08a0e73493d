#include "TJournal.h"

#include <chrono>
#include <iterator>
#include <utility>

namespace kronvel {

std::int64_t JournalPruneBefore(std::int64_t now, int days) {
  return now - std::int64_t{days} * 86'400;
}

TJournal::TJournal(std::string path, int batchMs, std::function<void(const std::string&)> note)
    : Path(std::move(path)), BatchMs(batchMs), NoteLine(std::move(note)) {
  // Opened here, at the server's start, not when the writer first runs: the
  // descriptors it needs are then held before any connection can take them.
  // A database that cannot be opened yet is tried again by the writer.
  if (auto opened = TJournalDatabase::Open(Path, true))
    Database = std::move(*opened);
  Writer = std::thread([this] { Work(); });
}

TJournal::~TJournal() {
  {
    const std::lock_guard lock(Mutex);
    Quit = true;
  }
  Wake.notify_all();
  Writer.join();
}

void TJournal::Add(const TStoredCells& cells, std::int64_t time) {
  bool first = false;
  {
    const std::lock_guard lock(Mutex);
    // Only the first row of a moment wakes the writer: it then waits out
    // the moment, whatever comes meanwhile.
    first = Waiting.empty();
    for (const TStoredCell& cell : cells.Cells) {
      Waiting.push_back({0, time, cells.Nick, cells.Writer, cells.Address, cell});
      ++Added;
    }
    while (Waiting.size() > kMaxWaitingRows) {
      Waiting.pop_front();
      ++Lost;
    }
  }
  if (first)
    Wake.notify_one();
}

TStatus TJournal::Flush() {
  std::unique_lock lock(Mutex);
  const std::uint64_t wanted = Added;
  // The round that begins after this one takes every row added so far.
  const std::uint64_t round = RoundsBegun + 1;
  FlushWanted = true;
  Wake.notify_one();
  Done.wait(lock, [&] { return Committed >= wanted || (RoundsEnded >= round && LastRoundFailed); });
  if (Committed >= wanted)
    return TStatus::Success();
  return TError{LastFailure};
}

void TJournal::Prune(std::int64_t before) {
  {
    const std::lock_guard lock(Mutex);
    PruneWanted = before;
  }
  Wake.notify_one();
}

void TJournal::Work() {
  std::unique_lock lock(Mutex);
  const auto asked = [this] { return Quit || FlushWanted || PruneWanted.has_value(); };
  while (true) {
    if (!asked()) {
      Wake.wait(lock, [&] { return asked() || !Waiting.empty(); });
      // The rows of a moment go together.
      Wake.wait_for(lock, std::chrono::milliseconds(BatchMs), asked);
    }
    if (Quit && Waiting.empty() && !PruneWanted)
      break;
    std::vector<TJournalRow> rows(std::make_move_iterator(Waiting.begin()),
                                  std::make_move_iterator(Waiting.end()));
    Waiting.clear();
    const std::uint64_t upTo = Added;
    const std::optional<std::int64_t> prune = std::exchange(PruneWanted, std::nullopt);
    FlushWanted = false;
    ++RoundsBegun;
    lock.unlock();
    const TStatus status = Write(rows, prune);
    lock.lock();
    std::size_t lost = 0;
    if (status) {
      Committed = upTo;
      lost = std::exchange(Lost, 0);
    } else {
      Waiting.insert(Waiting.begin(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
      for (; Waiting.size() > kMaxWaitingRows; ++Lost)
        Waiting.pop_front();
      if (prune && !PruneWanted)
        PruneWanted = prune;
      LastFailure = status.Message();
    }
    ++RoundsEnded;
    LastRoundFailed = !status;
    Done.notify_all();
    lock.unlock();
    Tell(status, lost);
    lock.lock();
    if (Quit && !status)
      break;  // the rows left are lost; the failure is told
    if (!status)
      Wake.wait_for(lock, std::chrono::milliseconds(BatchMs),
                    [this] { return Quit || FlushWanted; });
  }
}

TStatus TJournal::Write(std::vector<TJournalRow>& rows, std::optional<std::int64_t> pruneBefore) {
  if (!Database) {
    auto opened = TJournalDatabase::Open(Path, true);
    if (!opened)
      return opened.Error();
    Database = std::move(*opened);
  }
  TStatus status = rows.empty() ? TStatus::Success() : Database->Insert(rows);
  if (status && pruneBefore) {
    const TResult<std::int64_t> pruned = Database->Prune(*pruneBefore);
    if (!pruned)
      status = pruned.Error();
    else if (*pruned > 0)
      NoteLine("the journal let go of " + std::to_string(*pruned) + " cells stored before " +
               std::to_string(*pruneBefore) + " (seconds since 1970)");
  }
  if (!status)
    Database.reset();  // opened again for the next try
  return status;
}

void TJournal::Tell(const TStatus& status, std::size_t lost) {
  if (status) {
    if (!Failure.empty()) {
      NoteLine("the journal is written again" +
               (lost ? "; " + std::to_string(lost) + " cells stored meanwhile are not in it"
                     : std::string()));
    }
    Failure.clear();
    return;
  }
  if (status.Message() != Failure)
    NoteLine(status.Message() + " (tried again with the next cells)");
  Failure = status.Message();
}

}  // namespace kronvel

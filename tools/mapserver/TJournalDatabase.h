#pragma once

// The map server's journal: every cell it stored, with when, who, from
// where, and the cell before and after, in an SQLite database of the data
// folder (WAL, readable by the server's user alone). Every statement is a
// prepared one; what comes from outside is only ever bound to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "net/StoredCells.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kronvel {

std::string JournalPath(const std::string& dataFolder);

struct TJournalRow {
  std::int64_t Id = 0;    // the order the cells were stored in
  std::int64_t Time = 0;  // seconds since 1970-01-01 UTC
  std::string Nick;
  TWriter Writer = TWriter::Guest;
  std::string Address;
  TStoredCell Cell;
};

struct TJournalFilter {
  std::optional<std::string> Nick;
  std::optional<std::int64_t> Since;  // rows at or after it
  std::optional<std::int64_t> Until;  // rows at or before it
  std::optional<TMapKind> Kind;
  std::optional<int> Map;
};

// Cells of one nick and writer on one map.
struct TJournalSummary {
  std::string Nick;
  TWriter Writer = TWriter::Guest;
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  std::int64_t Cells = 0;
  std::int64_t First = 0;
  std::int64_t Last = 0;
};

const char* WriterName(TWriter writer);

class TJournalDatabase {
 public:
  // Creates the database if `create` and it is missing.
  static TResult<std::unique_ptr<TJournalDatabase>> Open(const std::string& path, bool create);
  ~TJournalDatabase();
  TJournalDatabase(const TJournalDatabase&) = delete;
  TJournalDatabase& operator=(const TJournalDatabase&) = delete;

  // The rows in one transaction; none of them when it fails.
  TStatus Insert(const std::vector<TJournalRow>& rows);
  // Removes the rows older than `before`; how many went.
  TResult<std::int64_t> Prune(std::int64_t before);
  TResult<std::vector<TJournalRow>> Rows(const TJournalFilter& filter);
  // Row by row, for a journal larger than what memory should hold.
  TStatus ForEachRow(const TJournalFilter& filter,
                     const std::function<void(const TJournalRow&)>& each);
  TResult<std::vector<TJournalSummary>> Summaries(const TJournalFilter& filter);
  // The rows of one cell stored after the row `afterId`, in order.
  TResult<std::vector<TJournalRow>> RowsOfCellAfter(const TStoredCell& place, std::int64_t afterId);

 private:
  explicit TJournalDatabase(sqlite3* database) : Database(database) {}
  TStatus Prepare();
  TError Failure(const std::string& what) const;

  sqlite3* Database = nullptr;
  sqlite3_stmt* InsertRow = nullptr;
  sqlite3_stmt* PruneRows = nullptr;
  sqlite3_stmt* SelectRows = nullptr;
  sqlite3_stmt* SelectSummaries = nullptr;
  sqlite3_stmt* SelectCellRows = nullptr;
};

}  // namespace kronvel

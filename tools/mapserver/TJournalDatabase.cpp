/*
 * Keeps the journal of stored cells in an SQLite file. Open makes or checks the file, sets up the
 * schema and prepares the statements that the other methods reuse, each resetting its own before
 * and after running it. Insert writes rows in one transaction and Prune deletes old ones, while
 * the reading methods turn columns back into checked rows or summaries. Failures come back as
 * results holding SQLite's message, not as exceptions.
 */
#include "TJournalDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "map/CellBlock.h"

namespace kronvel {
namespace {

// Must agree with the user_version that kSchema sets at its end; Open compares the file's number
// with it.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

// user_version is set last: if making the schema breaks off midway the file still says 0, and the
// next Open runs the whole text again, which IF NOT EXISTS allows. The last index ends in id so
// that the rows of one cell can be read in order without sorting.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS stored_cells ("
    " id INTEGER PRIMARY KEY,"
    " time INTEGER NOT NULL,"
    " nick TEXT NOT NULL,"
    " writer TEXT NOT NULL CHECK (writer IN ('guest', 'member', 'server')),"
    " address TEXT NOT NULL,"
    " kind INTEGER NOT NULL, map INTEGER NOT NULL, level INTEGER NOT NULL,"
    " x INTEGER NOT NULL, y INTEGER NOT NULL,"
    " before BLOB NOT NULL, after BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS stored_cells_time ON stored_cells (time);"
    "CREATE INDEX IF NOT EXISTS stored_cells_nick ON stored_cells (nick, time);"
    "CREATE INDEX IF NOT EXISTS stored_cells_cell ON stored_cells (kind, map, level, x, y, id);"
    "PRAGMA user_version = 1;";

// ReadRow takes the columns by number, 0 for id to 11 for after, so a change of order here must be
// made there too.
constexpr const char* kColumns =
    "id, time, nick, writer, address, kind, map, level, x, y, before, after";
// Every filter is a bound value; one left unbound (NULL) lets every row pass.
constexpr const char* kFilter =
    " WHERE (?1 IS NULL OR nick = ?1) AND (?2 IS NULL OR time >= ?2) AND (?3 IS NULL OR time <= ?3)"
    " AND (?4 IS NULL OR kind = ?4) AND (?5 IS NULL OR map = ?5)";

// The reverse of WriterName. NULL or an unknown word gives nothing, which the callers report as a
// broken row.
std::optional<TWriter> WriterOf(const unsigned char* text) {
  const std::string name = text ? reinterpret_cast<const char*>(text) : "";
  for (TWriter writer : {TWriter::Guest, TWriter::Member, TWriter::Server}) {
    if (name == WriterName(writer))
      return writer;
  }
  return std::nullopt;
}

// The database file made beforehand, so that it is never readable by
// others, not even for a moment; SQLite gives its -wal and -shm files the
// same rights.
TStatus CreateFileForUserAlone(const std::string& path) {
  // O_CREAT without O_EXCL opens a file already there and leaves its content alone. O_NOFOLLOW
  // makes a symbolic link at the path an error.
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0)
    return TError{"the journal \"" + path + "\" cannot be opened: " + std::strerror(errno)};
  struct stat info = {};
  const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  // The mode given to open counts just for a new file; this brings an older one to the same
  // rights.
  const bool private_ = regular && fchmod(file, 0600) == 0;
  ::close(file);
  if (!regular)
    return TError{"the journal \"" + path + "\" is no regular file"};
  if (!private_)
    return TError{"the journal \"" + path + "\" cannot be made readable by its owner alone"};
  return TStatus::Success();
}

// Binds by the numbers used in kFilter, ?1 for the nick to ?5 for the map, so it fits every
// statement built with that text.
void BindFilter(sqlite3_stmt* statement, const TJournalFilter& filter) {
  sqlite3_reset(statement);
  // sqlite3_reset keeps bound values. Without this, the nick of the last query would still narrow
  // one that names no nick.
  sqlite3_clear_bindings(statement);
  if (filter.Nick)
    sqlite3_bind_text(statement, 1, filter.Nick->data(), static_cast<int>(filter.Nick->size()),
                      SQLITE_TRANSIENT);
  if (filter.Since)
    sqlite3_bind_int64(statement, 2, *filter.Since);
  if (filter.Until)
    sqlite3_bind_int64(statement, 3, *filter.Until);
  if (filter.Kind)
    sqlite3_bind_int(statement, 4, *filter.Kind);
  if (filter.Map)
    sqlite3_bind_int(statement, 5, *filter.Map);
}

// The length comes from SQLite rather than from the first zero byte, so text with a zero inside is
// kept whole. It is asked after the text, as the conversion to text settles it. NULL becomes an
// empty string.
std::string TextColumn(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

bool ReadCellColumn(sqlite3_stmt* statement, int column, TMapCell& cell) {
  // ReadCellBytes gets a bare pointer without a length, so a blob of another size must be turned
  // away first.
  if (sqlite3_column_bytes(statement, column) != static_cast<int>(kCellBytes))
    return false;
  const void* bytes = sqlite3_column_blob(statement, column);
  if (!bytes)
    return false;
  cell = ReadCellBytes(static_cast<const std::uint8_t*>(bytes));
  return true;
}

// A row of kColumns, checked: a journal is a file, and a file may be broken.
std::optional<TJournalRow> ReadRow(sqlite3_stmt* statement) {
  TJournalRow row;
  row.Id = sqlite3_column_int64(statement, 0);
  row.Time = sqlite3_column_int64(statement, 1);
  row.Nick = TextColumn(statement, 2);
  const std::optional<TWriter> writer = WriterOf(sqlite3_column_text(statement, 3));
  row.Address = TextColumn(statement, 4);
  const int kind = sqlite3_column_int(statement, 5);
  // Checked before the cast, because the map count and the bounds below are looked up by kind.
  if (!writer || kind < 0 || kind >= kMapKindCount)
    return std::nullopt;
  row.Writer = *writer;
  TStoredCell& cell = row.Cell;
  cell.Kind = static_cast<TMapKind>(kind);
  cell.Map = sqlite3_column_int(statement, 6);
  cell.Level = sqlite3_column_int(statement, 7);
  cell.X = sqlite3_column_int(statement, 8);
  cell.Y = sqlite3_column_int(statement, 9);
  // Tests run from left to right: the place must exist in the maps before the two cell values are
  // read. One failure gives up the whole row.
  if (cell.Map < 0 || cell.Map >= TMapStore::MapCount(cell.Kind) ||
      !TMapStore::InBounds(cell.Kind, cell.Level, cell.X, cell.Y) ||
      !ReadCellColumn(statement, 10, cell.Before) || !ReadCellColumn(statement, 11, cell.After)) {
    return std::nullopt;
  }
  return row;
}

}  // namespace

std::string JournalPath(const std::string& dataFolder) {
  return (std::filesystem::path(dataFolder) / "journal.sqlite").string();
}

// The words must be those of the CHECK in kSchema, or the insert fails. A value outside the enum
// also ends as "guest".
const char* WriterName(TWriter writer) {
  switch (writer) {
    case TWriter::Member:
      return "member";
    case TWriter::Server:
      return "server";
    case TWriter::Guest:
      break;
  }
  return "guest";
}

// With `create` the file is made first; the SQLite flags do not include creation, so otherwise a
// missing file is an error. The synchronous setting belongs to the connection and is set at each
// opening, while WAL and the schema are set up just for a file whose version is 0.
TResult<std::unique_ptr<TJournalDatabase>> TJournalDatabase::Open(const std::string& path,
                                                                  bool create) {
  if (create) {
    if (TStatus made = CreateFileForUserAlone(path); !made)
      return made.Error();
  }
  sqlite3* handle = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &handle,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  // Wrapped before the result is checked, since SQLite usually gives a handle even when opening
  // fails, and that handle must be closed too. NOMUTEX above means two threads must not use one
  // connection at the same time.
  std::unique_ptr<TJournalDatabase> database(new TJournalDatabase(handle));
  if (opened != SQLITE_OK)
    return database->Failure("cannot be opened");
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  sqlite3_stmt* version = nullptr;
  // -1 stays if the version cannot be read. SQLite reports 0 for a database that has not set one,
  // which marks a new file.
  int schema = -1;
  if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
      sqlite3_step(version) == SQLITE_ROW) {
    schema = sqlite3_column_int(version, 0);
  }
  sqlite3_finalize(version);
  if (schema < 0)
    return database->Failure("cannot be read");
  // With version 1 known here, a file that says 2 is refused rather than read by the wrong rules.
  if (schema > kSchemaVersion)
    return TError{"the journal \"" + path + "\" was written by a later server"};
  // WAL is kept in the file itself; a journal made already is only read
  // here, so that listing it writes nothing.
  if (sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      (schema == 0 &&
       (sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(handle, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK))) {
    return database->Failure("cannot be written");
  }
  if (TStatus prepared = database->Prepare(); !prepared)
    return prepared.Error();
  return database;
}

TJournalDatabase::~TJournalDatabase() {
  // Statements go before the connection: sqlite3_close refuses to close while one is left.
  // Finalizing a null statement does nothing.
  for (sqlite3_stmt* statement :
       {InsertRow, PruneRows, SelectRows, SelectSummaries, SelectCellRows})
    sqlite3_finalize(statement);
  sqlite3_close(Database);
}

// Call it before any other SQLite call on this connection, which could replace the message. A null
// handle means that SQLite could not get the memory for one.
TError TJournalDatabase::Failure(const std::string& what) const {
  const char* file = Database ? sqlite3_db_filename(Database, "main") : nullptr;
  return TError{"the journal \"" + std::string(file ? file : "") + "\" " + what + ": " +
                (Database ? sqlite3_errmsg(Database) : "out of memory")};
}

TStatus TJournalDatabase::Prepare() {
  const std::string select = std::string("SELECT ") + kColumns + " FROM stored_cells";
  // Pairs each member with its text. The numbers used for binding and reading elsewhere follow the
  // order of the placeholders and columns here.
  const std::pair<sqlite3_stmt**, std::string> statements[] = {
      {&InsertRow,
       "INSERT INTO stored_cells (time, nick, writer, address, kind, map, level, x, y,"
       " before, after) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
      {&PruneRows, "DELETE FROM stored_cells WHERE time < ?"},
      {&SelectRows, select + kFilter + " ORDER BY id"},
      {&SelectSummaries, std::string("SELECT nick, writer, kind, map, count(*), min(time), "
                                     "max(time) FROM stored_cells") +
                             kFilter +
                             " GROUP BY nick, writer, kind, map ORDER BY nick, kind, map"},
      {&SelectCellRows, select + " WHERE kind = ? AND map = ? AND level = ? AND x = ? AND y = ?"
                                 " AND id > ? ORDER BY id"},
  };
  for (const auto& [statement, text] : statements) {
    if (sqlite3_prepare_v2(Database, text.c_str(), -1, statement, nullptr) != SQLITE_OK)
      return Failure("cannot be read");
  }
  return TStatus::Success();
}

// Stores all the rows or none. BEGIN IMMEDIATE takes the write lock at once, so waiting for
// another writer happens here, up to the busy timeout, and not midway through the rows.
TStatus TJournalDatabase::Insert(const std::vector<TJournalRow>& rows) {
  if (sqlite3_exec(Database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Failure("cannot be written");
  for (const TJournalRow& row : rows) {
    std::uint8_t before[kCellBytes];
    std::uint8_t after[kCellBytes];
    WriteCellBytes(before, row.Cell.Before);
    WriteCellBytes(after, row.Cell.After);
    // A statement that has been stepped takes no new bindings until it is reset.
    sqlite3_reset(InsertRow);
    sqlite3_bind_int64(InsertRow, 1, row.Time);
    // SQLITE_STATIC makes no copy: the row outlives the step that reads it, and the next use binds
    // anew before stepping.
    sqlite3_bind_text(InsertRow, 2, row.Nick.data(), static_cast<int>(row.Nick.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(InsertRow, 3, WriterName(row.Writer), -1, SQLITE_STATIC);
    sqlite3_bind_text(InsertRow, 4, row.Address.data(), static_cast<int>(row.Address.size()),
                      SQLITE_STATIC);
    // These become parameters 5 to 9: kind, map, level, x and y. The id is not among the columns,
    // so row.Id is ignored.
    const int numbers[] = {row.Cell.Kind, row.Cell.Map, row.Cell.Level, row.Cell.X, row.Cell.Y};
    for (int i = 0; i < 5; ++i)
      sqlite3_bind_int(InsertRow, 5 + i, numbers[i]);
    // Copied, because the two arrays end with this turn of the loop while the statement keeps its
    // bindings.
    sqlite3_bind_blob(InsertRow, 10, before, sizeof before, SQLITE_TRANSIENT);
    sqlite3_bind_blob(InsertRow, 11, after, sizeof after, SQLITE_TRANSIENT);
    if (sqlite3_step(InsertRow) != SQLITE_DONE) {
      // The message is taken first, as the reset and the rollback are SQLite calls that may
      // replace it.
      TError failure = Failure("cannot be written");
      sqlite3_reset(InsertRow);
      sqlite3_exec(Database, "ROLLBACK", nullptr, nullptr, nullptr);
      return failure;
    }
  }
  sqlite3_reset(InsertRow);
  if (sqlite3_exec(Database, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    TError failure = Failure("cannot be written");
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    sqlite3_exec(Database, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
  }
  return TStatus::Success();
}

// Strictly older rows go: with `before` 100, a row of time 99 is deleted and one of 100 stays.
// Returns how many went.
TResult<std::int64_t> TJournalDatabase::Prune(std::int64_t before) {
  sqlite3_reset(PruneRows);
  sqlite3_bind_int64(PruneRows, 1, before);
  const int stepped = sqlite3_step(PruneRows);
  sqlite3_reset(PruneRows);
  if (stepped != SQLITE_DONE)
    return Failure("cannot be pruned");
  // Counts the rows of the last finished DELETE, so it is read only after the step is known to
  // have succeeded.
  return static_cast<std::int64_t>(sqlite3_changes(Database));
}

// Hands over rows in order of id while the statement is still running, so `each` must not start
// another read through SelectRows. Rows ahead of a broken one have already been handed over when
// the error comes back.
TStatus TJournalDatabase::ForEachRow(const TJournalFilter& filter,
                                     const std::function<void(const TJournalRow&)>& each) {
  BindFilter(SelectRows, filter);
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(SelectRows)) == SQLITE_ROW) {
    const std::optional<TJournalRow> row = ReadRow(SelectRows);
    if (!row) {
      sqlite3_reset(SelectRows);
      return TError{"the journal holds a broken row"};
    }
    each(*row);
  }
  // Ends the read, so that it does not hold on to an old state of the file. The error of a failed
  // step outlasts the reset, and Failure can still tell it.
  sqlite3_reset(SelectRows);
  if (stepped != SQLITE_DONE)
    return Failure("cannot be read");
  return TStatus::Success();
}

// Collects everything in memory and gives up what it gathered if the reading fails.
TResult<std::vector<TJournalRow>> TJournalDatabase::Rows(const TJournalFilter& filter) {
  std::vector<TJournalRow> rows;
  if (TStatus read = ForEachRow(filter, [&](const TJournalRow& row) { rows.push_back(row); });
      !read)
    return read.Error();
  return rows;
}

// One summary for each nick, writer, kind and map that have rows passing the filter: a nick that
// wrote the same map as guest and as member gets two. First and Last are the earliest and latest
// time in the group.
TResult<std::vector<TJournalSummary>> TJournalDatabase::Summaries(const TJournalFilter& filter) {
  BindFilter(SelectSummaries, filter);
  std::vector<TJournalSummary> summaries;
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(SelectSummaries)) == SQLITE_ROW) {
    TJournalSummary summary;
    summary.Nick = TextColumn(SelectSummaries, 0);
    const std::optional<TWriter> writer = WriterOf(sqlite3_column_text(SelectSummaries, 1));
    const int kind = sqlite3_column_int(SelectSummaries, 2);
    if (!writer || kind < 0 || kind >= kMapKindCount) {
      sqlite3_reset(SelectSummaries);
      return TError{"the journal holds a broken row"};
    }
    summary.Writer = *writer;
    summary.Kind = static_cast<TMapKind>(kind);
    summary.Map = sqlite3_column_int(SelectSummaries, 3);
    summary.Cells = sqlite3_column_int64(SelectSummaries, 4);
    summary.First = sqlite3_column_int64(SelectSummaries, 5);
    summary.Last = sqlite3_column_int64(SelectSummaries, 6);
    summaries.push_back(std::move(summary));
  }
  sqlite3_reset(SelectSummaries);
  if (stepped != SQLITE_DONE)
    return Failure("cannot be read");
  return summaries;
}

// Uses just the place in the cell, not its values. The bound is strict: for a cell with rows 5, 7
// and 9, afterId 5 gives 7 and 9, oldest first.
TResult<std::vector<TJournalRow>> TJournalDatabase::RowsOfCellAfter(const TStoredCell& place,
                                                                    std::int64_t afterId) {
  sqlite3_reset(SelectCellRows);
  const int numbers[] = {place.Kind, place.Map, place.Level, place.X, place.Y};
  for (int i = 0; i < 5; ++i)
    sqlite3_bind_int(SelectCellRows, 1 + i, numbers[i]);
  // The sixth placeholder, after the five of the place.
  sqlite3_bind_int64(SelectCellRows, 6, afterId);
  std::vector<TJournalRow> rows;
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(SelectCellRows)) == SQLITE_ROW) {
    std::optional<TJournalRow> row = ReadRow(SelectCellRows);
    if (!row) {
      sqlite3_reset(SelectCellRows);
      return TError{"the journal holds a broken row"};
    }
    rows.push_back(std::move(*row));
  }
  sqlite3_reset(SelectCellRows);
  if (stepped != SQLITE_DONE)
    return Failure("cannot be read");
  return rows;
}

}  // namespace kronvel

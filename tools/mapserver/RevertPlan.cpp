/*
 * Plans a revert from the journal alone and words its outcome; no map is touched here. PlanRevert
 * gathers the nick's rows in the span by cell, then looks at everything journaled for each cell
 * since, and sorts the cells into those to restore and those in conflict. The caller applies the
 * plan and hands it with the result to RevertReport.
 */
#include "RevertPlan.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "JournalTime.h"

namespace kronvel {
namespace {

using TPlaceKey = std::tuple<int, int, int, int, int>;

TPlaceKey KeyOf(const TStoredCell& cell) {
  return {cell.Kind, cell.Map, cell.Level, cell.X, cell.Y};
}

// Kind indexes the names directly, so their order must follow TMapKind and a kind outside 0 to 2
// must not come here.
std::string PlaceText(const TStoredCell& cell) {
  static constexpr const char* kKinds[] = {"lab", "castle", "forest"};
  return std::string(kKinds[cell.Kind]) + " " + std::to_string(cell.Map) + " level " +
         std::to_string(cell.Level) + " (" + std::to_string(cell.X) + ", " +
         std::to_string(cell.Y) + ")";
}

TStoredCell PlaceOf(const TCellRestore& cell) {
  TStoredCell place;
  place.Kind = cell.Kind;
  place.Map = cell.Map;
  place.Level = cell.Level;
  place.X = cell.X;
  place.Y = cell.Y;
  return place;
}

// Both ends count. A row of the same nick outside the span fails this test and so counts as a
// later change, like one by somebody else.
bool InSpan(const TJournalRow& row, const TRevertRequest& request) {
  return row.Nick == request.Nick && row.Time >= request.Since && row.Time <= request.Until;
}

}  // namespace

std::string RevertNick(const std::string& nick) {
  return "revert:" + nick;
}

TResult<TRevertPlan> PlanRevert(TJournalDatabase& journal, const TRevertRequest& request) {
  TJournalFilter filter;
  filter.Nick = request.Nick;
  filter.Since = request.Since;
  filter.Until = request.Until;
  auto rows = journal.Rows(filter);
  if (!rows)
    return rows.Error();
  // The first and the last of the nick's rows of each cell, in the order
  // the cells were first changed.
  struct TSpan {
    const TJournalRow* First = nullptr;
    const TJournalRow* Last = nullptr;
  };
  std::map<TPlaceKey, std::size_t> index;
  std::vector<TSpan> spans;
  for (const TJournalRow& row : *rows) {
    // A new cell gets the index its span is about to have; a known one keeps its old index, as
    // try_emplace then changes nothing.
    const auto [entry, added] = index.try_emplace(KeyOf(row.Cell), spans.size());
    if (added)
      spans.push_back({&row, &row});
    // Rows come in order of id, so the last one seen is the newest. The pointers hold because
    // `rows` is not changed any more.
    spans[entry->second].Last = &row;
  }
  TRevertPlan plan;
  for (const TSpan& span : spans) {
    // Asked from the first change, not the last, so a writer in between counts too: with Ann at id
    // 5, Bob at 7 and Ann at 9, Bob makes the cell a conflict.
    auto later = journal.RowsOfCellAfter(span.First->Cell, span.First->Id);
    if (!later)
      return later.Error();
    TRevertConflict conflict{span.First->Cell, {}};
    for (const TJournalRow& row : *later) {
      const std::string writer = row.Nick + " (" + WriterName(row.Writer) + ")";
      if (!InSpan(row, request) &&
          std::find(conflict.LaterWriters.begin(), conflict.LaterWriters.end(), writer) ==
              conflict.LaterWriters.end())
        conflict.LaterWriters.push_back(writer);
    }
    if (!conflict.LaterWriters.empty()) {
      plan.Conflicts.push_back(std::move(conflict));
      continue;
    }
    const TStoredCell& cell = span.First->Cell;
    // Carries the value the cell should hold now and the one it gets back: after changes A to B
    // and B to C, these are C and A.
    plan.Cells.push_back(
        {cell.Kind, cell.Map, cell.Level, cell.X, cell.Y, span.Last->Cell.After, cell.Before});
  }
  return plan;
}

std::string RevertReport(const TRevertRequest& request, const TRevertPlan& plan,
                         const TRestoreResult& result) {
  std::string text = "restored " + std::to_string(result.Restored.size()) + " cells that \"" +
                     request.Nick + "\" changed from " + FormatJournalTime(request.Since);
  if (request.Until != std::numeric_limits<std::int64_t>::max())
    text += " to " + FormatJournalTime(request.Until);
  text += "; journaled as \"" + RevertNick(request.Nick) + "\"\n";
  for (const TRevertConflict& conflict : plan.Conflicts) {
    text += "conflict, kept: " + PlaceText(conflict.Place) + ", changed later by";
    for (const std::string& writer : conflict.LaterWriters)
      text += " " + writer;
    text += "\n";
  }
  // These cells passed the plan but were left alone in the restore, so no later writer can be
  // named.
  for (const TCellRestore& kept : result.Kept)
    text += "conflict, kept: " + PlaceText(PlaceOf(kept)) +
            ", holds what the journal does not know of\n";
  return text;
}

}  // namespace kronvel

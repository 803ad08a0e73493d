#pragma once

// A revert of what one nick stored in a span of time: every cell he changed
// in it gets back the value it had before his first change in it, unless
// someone else changed it later (or he did, after the span): that cell is
// kept, and told as a conflict.

#include <string>
#include <vector>

#include "TJournalDatabase.h"
#include "net/ControlRequest.h"
#include "net/StoredCells.h"

namespace kronvel {

struct TRevertConflict {
  TStoredCell Place;
  std::vector<std::string> LaterWriters;  // "Bob (member)", in the order they wrote
};

struct TRevertPlan {
  std::vector<TCellRestore> Cells;
  std::vector<TRevertConflict> Conflicts;
};

TResult<TRevertPlan> PlanRevert(TJournalDatabase& journal, const TRevertRequest& request);

// The nick a revert of `nick` is journaled under: reverting it gives back
// what the revert took away.
std::string RevertNick(const std::string& nick);

// What a revert did, as lines for the one who asked for it.
std::string RevertReport(const TRevertRequest& request, const TRevertPlan& plan,
                         const TRestoreResult& result);

}  // namespace kronvel

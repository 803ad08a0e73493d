#pragma once

// The pieces Apply is made of: each change type has its own Do, and the
// helpers below take the bytes a change touches before it runs.

#include <optional>
#include <vector>

#include "map/MapChanges.h"
#include "map/MapEditing.h"

namespace kronvel::change_parts {

constexpr std::uint8_t KindBit(TMapKind kind) {
  return static_cast<std::uint8_t>(1u << kind);
}

inline int LevelIndex(TMapKind kind, int level) {
  return kind == mkForest ? 0 : level;
}

void AddClaims(TChangeSet& out, TClaims claims);
TUndoRecord RecordOf(TMapKind kind, TStepName name);
// Adds the record unless it keeps nothing.
void AddRecord(TChangeSet& out, TUndoRecord record);

// The cell and its side neighbours inside the playable area, taken into
// the capture: the bytes a cell update can change.
void TakeCellAndNeighbours(TSpotCapture& capture, TMapStore& store, TMapKind kind, int map,
                           int level, int x, int y);

// The neighbours' sides that face the cell at (level, x, y) and, after a
// write, hold the cell's own sides: what the write said about them.
void AddFacingSides(std::vector<std::uint32_t>& offsets, TMapStore& store, TMapKind kind, int map,
                    int level, int x, int y);

// Cell updates of the active map, with the bytes they change taken first.
class TCellWrites {
 public:
  explicit TCellWrites(TMapStore& store);
  void Write(TChangeSet& out, int level, int x, int y, const TMapCell& cell);
  // An observation (no step name) claims every byte it changed, and the
  // bytes of each written cell the record itself says (sides, ways, exit,
  // known state) even where they were already so; an edit keeps its cell
  // bytes for undo and claims only the visits.
  void Finish(TChangeSet& out, const std::optional<TStepName>& edit);

 private:
  TMapStore& Store;
  TMapKind Kind;
  int Map;
  TSpotCapture Cells;
  TSpotCapture Visits;
  std::vector<std::uint32_t> Asserted;
};

// The step name of a cell command on the active map's shown level.
TStepName CellStep(const TMapStore& store, TStepKind what, int x, int y);
TStepName KindStep(TStepKind what, TMapKind kind, std::string file = {});

// Observations and selection (MapChanges.cpp).
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TPageCellWritten& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TPageTrapSeen& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TPageFlagSeen& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TPageTextsRead& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TPageStateChanged& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TServerCellReceived& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TSharedCellFound& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TSharedCellTold& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TSharedCellRestored& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMapKindSelected& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMapIndexSelected& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMarkerListsEmptied& change);

// Hand edits (MapEdits.cpp).
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMarkerSet& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMarkerDeleted& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TTrapMarked& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TTrapRemoved& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TDescentSet& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TDescentRemoved& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TFlagSet& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TFlagRemoved& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TCellInfoCleared& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TRouteEndSet& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TRouteCleared& change);

// Clearing and whole maps (MapWholeChanges.cpp).
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMapsReset& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TVisitsCleared& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TExploredCleared& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TKindLoaded& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TKindMerged& change);
TChangeSet Do(TMapStore& store, TRouteEnds& route, const TWholeMapReceived& change);

}  // namespace kronvel::change_parts

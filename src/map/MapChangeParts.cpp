/*
 * Captures the store's bytes around a cell update and turns the difference into undo records or
 * claims. TCellWrites is built for the active map, takes any number of writes and is then finished
 * once. Write captures the bytes before CellUpdate runs and collects the offsets the record itself
 * asserts; Finish reads the difference and chooses between undo and claims by whether a step name
 * is given. The remaining helpers locate cell and side offsets and build step names.
 */
#include "map/MapChangeParts.h"

#include <algorithm>
#include <cstddef>

#include "map/CellSides.h"
#include "map/CellUpdate.h"

namespace kronvel::change_parts {

void AddClaims(TChangeSet& out, TClaims claims) {
  if (!claims.Empty())
    out.Claims.push_back(std::move(claims));
}

TUndoRecord RecordOf(TMapKind kind, TStepName name) {
  TUndoRecord record;
  record.Kind = kind;
  record.Name = std::move(name);
  return record;
}

void AddRecord(TChangeSet& out, TUndoRecord record) {
  // An edit that altered no cell byte ends here and adds no undo step.
  if (record.Empty())
    return;
  out.Changed = true;
  out.Undo.push_back(std::move(record));
}

void TakeCellAndNeighbours(TSpotCapture& capture, TMapStore& store, TMapKind kind, int map,
                           int level, int x, int y) {
  const auto take = [&](int atX, int atY) {
    capture.AddRange(CellPlaneOffset(store, kind, map, level, atX, atY), sizeof(TMapCell));
  };
  take(x, y);
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, TCellSide, TCellSide) { take(atX, atY); });
}

void AddFacingSides(std::vector<std::uint32_t>& offsets, TMapStore& store, TMapKind kind, int map,
                    int level, int x, int y) {
  const TMapCell& cell = store.CellAt(kind, map, level, x, y);
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, TCellSide side, TCellSide facing) {
    const TMapCell& neighbour = store.CellAt(kind, map, level, atX, atY);
    // A neighbour that still differs after the write was not given this side, so its byte is not
    // claimed. With 1 on both sides of the border the neighbour's byte is added; with 1 against 2
    // it is not.
    if (neighbour.*facing != cell.*side)
      return;
    // offsetof cannot take a pointer to member, so the field's place is measured as its byte
    // distance from the start of the neighbour's record.
    const auto field =
        static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(&(neighbour.*facing)) -
                                   reinterpret_cast<const std::uint8_t*>(&neighbour));
    offsets.push_back(CellPlaneOffset(store, kind, map, level, atX, atY) + field);
  });
}

// Kind and Map are fixed here while CellUpdate works on the store's active map, so the selection
// must stay the same until Finish. The captures read Kind, which the class therefore declares
// before them.
TCellWrites::TCellWrites(TMapStore& store)
    : Store(store),
      Kind(store.MapKind),
      Map(store.SelectedIndex(store.MapKind)),
      Cells(store, Kind, plCells),
      Visits(store, Kind, plVisits) {}

void TCellWrites::Write(TChangeSet& out, int level, int x, int y, const TMapCell& cell) {
  if (!TMapStore::InBounds(Kind, level, x, y))
    return;
  const int at = LevelIndex(Kind, level);
  // Must come before CellUpdate, or the old bytes are lost to both the comparison and undo.
  TakeCellAndNeighbours(Cells, Store, Kind, Map, at, x, y);
  const std::uint32_t offset = CellPlaneOffset(Store, Kind, Map, at, x, y);
  // Trap, TrapKind and Flag are not listed, so an observation claims those bytes only where they
  // changed.
  for (std::size_t field :
       {offsetof(TMapCell, Top), offsetof(TMapCell, Right), offsetof(TMapCell, Bottom),
        offsetof(TMapCell, Left), offsetof(TMapCell, WayUp), offsetof(TMapCell, WayDown),
        offsetof(TMapCell, Exit), offsetof(TMapCell, Known)}) {
    Asserted.push_back(offset + static_cast<std::uint32_t>(field));
  }
  Visits.AddRange(VisitPlaneOffset(Store, Kind, Map, at, x, y), 1);
  const TCellUpdateResult written = CellUpdate(Store, level, x, y, cell);
  // Compares sides as the write left them, so it has to follow CellUpdate.
  AddFacingSides(Asserted, Store, Kind, Map, at, x, y);
  out.Cells.push_back({Kind, Map, at, x, y});
  out.ShownLevel = out.ShownLevel || written.OnShownLevel;
  out.PositionDisplay = true;
}

void TCellWrites::Finish(TChangeSet& out, const std::optional<TStepName>& edit) {
  TByteSwap cells = Cells.Changed();
  TByteSwap visits = Visits.Changed();
  out.Changed = out.Changed || !cells.Offsets.empty() || !visits.Offsets.empty();
  TClaims claims{Kind, {}, std::move(visits.Offsets), {}};
  if (edit) {
    TUndoRecord record = RecordOf(Kind, *edit);
    if (!cells.Offsets.empty())
      record.Bytes.push_back(std::move(cells));
    AddRecord(out, std::move(record));
  } else {
    // Noted before the asserted offsets join in, since those may name bytes that did not change.
    claims.CellsChanged = !cells.Offsets.empty();
    claims.Cells = std::move(cells.Offsets);
    // A changed byte may be asserted too, so the joined list is sorted and stripped of repeats:
    // changed 40, 41 and asserted 41, 44 give 40, 41, 44.
    claims.Cells.insert(claims.Cells.end(), Asserted.begin(), Asserted.end());
    std::sort(claims.Cells.begin(), claims.Cells.end());
    claims.Cells.erase(std::unique(claims.Cells.begin(), claims.Cells.end()), claims.Cells.end());
  }
  AddClaims(out, std::move(claims));
}

TStepName CellStep(const TMapStore& store, TStepKind what, int x, int y) {
  const TActiveMap active = store.ActiveMap();
  return {what, active.Kind, active.Index, LevelIndex(active.Kind, store.ShownLevel), x, y, {}};
}

// The four -1 values stand for map, level, x and y, as the step concerns a whole kind.
TStepName KindStep(TStepKind what, TMapKind kind, std::string file) {
  return {what, kind, -1, -1, -1, -1, std::move(file)};
}

}  // namespace kronvel::change_parts

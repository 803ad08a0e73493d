// The hand edits of the map grid's commands, each kept for undo.

#include "map/MapChangeParts.h"
#include "map/MapEditing.h"

namespace kronvel::change_parts {
namespace {

// Runs a marker list command on the active map, keeping the list as it was.
template <class Command>
TChangeSet EditMarkers(TMapStore& store, TStepName name, const Command& command) {
  // The guard runs before the marker list is fetched, so a command on a cell that IsMapCell
  // rejects returns an empty change set.
  TChangeSet out;
  const TActiveMap active = store.ActiveMap();
  if (!IsMapCell(active.Kind, name.X, name.Y))
    return out;
  TLevelMarkers& markers = store.MarkersOf(active.Kind, active.Index);
  // The whole list is copied because the command may append, rewrite or erase an entry, and the
  // undo record needs the list as it stood.
  TLevelMarkers before = markers;
  command(markers);
  // Count is left out of the comparison because it only mirrors Items.size() for the file. Setting
  // the same text again therefore yields no undo step.
  if (markers.Items == before.Items && markers.Reserved == before.Reserved)
    return out;
  out.Markers = true;
  TUndoRecord record = RecordOf(active.Kind, std::move(name));
  // The old list is moved only after the comparison that still needed it.
  record.Markers.push_back({active.Index, std::move(before)});
  AddRecord(out, std::move(record));
  return out;
}

// CellStep takes no level, while marker commands name their own, so the step's level is
// overwritten with the one the command acts on.
TStepName MarkerStep(const TMapStore& store, TStepKind what, int level, int x, int y) {
  TStepName name = CellStep(store, what, x, y);
  name.Level = level;
  return name;
}

// All writes go through one TCellWrites and a single Finish, so a command that changes several
// cells, such as a descent, stays one step under one name.
TChangeSet WriteEdit(TMapStore& store, const std::vector<TCellWrite>& writes, TStepName name) {
  TChangeSet out;
  TCellWrites cells(store);
  for (const TCellWrite& write : writes)
    cells.Write(out, write.Level, write.X, write.Y, write.Cell);
  cells.Finish(out, name);
  return out;
}

// An absent write becomes an empty list, so a command without effect follows the same path as the
// others.
TChangeSet WriteEdit(TMapStore& store, const std::optional<TCellWrite>& write, TStepName name) {
  std::vector<TCellWrite> writes;
  if (write)
    writes.push_back(*write);
  return WriteEdit(store, writes, std::move(name));
}

TChangeSet MoveRouteEnds(TMapStore& store, TRouteEnds& route, const TRouteEnds& ends,
                         TStepName name) {
  TChangeSet out;
  // Equal ends return early, so choosing the same cell twice records nothing.
  if (route == ends)
    return out;
  TUndoRecord record = RecordOf(store.MapKind, std::move(name));
  // The old ends must be saved before the assignment below overwrites them.
  record.Route = route;
  route = ends;
  out.Route = true;
  AddRecord(out, std::move(record));
  return out;
}

}  // namespace

TChangeSet Do(TMapStore& store, TRouteEnds&, const TMarkerSet& change) {
  return EditMarkers(store, MarkerStep(store, skMarkerSet, change.Level, change.X, change.Y),
                     [&](TLevelMarkers& markers) {
                       SetMarker(markers, change.Level, change.X, change.Y, change.Text);
                     });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TMarkerDeleted& change) {
  return EditMarkers(
      store, MarkerStep(store, skMarkerDeleted, change.Level, change.X, change.Y),
      [&](TLevelMarkers& markers) { DeleteMarker(markers, change.Level, change.X, change.Y); });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TTrapMarked& change) {
  return WriteEdit(store, MarkTrap(store, change.X, change.Y),
                   CellStep(store, skTrapSet, change.X, change.Y));
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TTrapRemoved& change) {
  return WriteEdit(store, RemoveTrap(store, change.X, change.Y),
                   CellStep(store, skTrapRemoved, change.X, change.Y));
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TDescentSet& change) {
  return WriteEdit(store, SetDescent(store, change.X, change.Y, true),
                   CellStep(store, skDescentSet, change.X, change.Y));
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TDescentRemoved& change) {
  return WriteEdit(store, SetDescent(store, change.X, change.Y, false),
                   CellStep(store, skDescentRemoved, change.X, change.Y));
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TFlagSet& change) {
  return WriteEdit(store, SetFlag(store, change.X, change.Y, true),
                   CellStep(store, skFlagSet, change.X, change.Y));
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TFlagRemoved& change) {
  return WriteEdit(store, SetFlag(store, change.X, change.Y, false),
                   CellStep(store, skFlagRemoved, change.X, change.Y));
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TCellInfoCleared& change) {
  TChangeSet out;
  const TActiveMap active = store.ActiveMap();
  // The shown level is checked before LevelIndex and the text key use it.
  if (!IsMapCell(active.Kind, change.X, change.Y) || store.ShownLevel < 0 ||
      store.ShownLevel >= kLevelCount) {
    return out;
  }
  const int level = LevelIndex(active.Kind, store.ShownLevel);
  // The texts are read before ClearCellInfo empties them, as this entry is what undo puts back.
  TTextEntry before{TextKey(active.Index, level, change.X, change.Y),
                    store.TextsAt(active.Kind, active.Index, level, change.X, change.Y)};
  // ClearCellInfo runs first, and a cell that had no texts then counts as unchanged, so no step is
  // recorded.
  if (!ClearCellInfo(store, change.X, change.Y) || before.Texts == TLutMob{})
    return out;
  out.Texts = true;
  TUndoRecord record =
      RecordOf(active.Kind, CellStep(store, skCellInfoCleared, change.X, change.Y));
  record.Texts.push_back(std::move(before));
  AddRecord(out, std::move(record));
  return out;
}

TChangeSet Do(TMapStore& store, TRouteEnds& route, const TRouteEndSet& change) {
  // Working on a copy changes one end and keeps the other. With reStart, X 5 and Y 7, StartX and
  // StartY become 5 and 7 while the finish stays.
  TRouteEnds ends = route;
  (change.End == reStart ? ends.StartX : ends.FinishX) = change.X;
  (change.End == reStart ? ends.StartY : ends.FinishY) = change.Y;
  TStepName name = CellStep(store, change.End == reStart ? skRouteStartSet : skRouteFinishSet,
                            change.X, change.Y);
  return MoveRouteEnds(store, route, ends, std::move(name));
}

TChangeSet Do(TMapStore& store, TRouteEnds& route, const TRouteCleared&) {
  TChangeSet out =
      MoveRouteEnds(store, route, TRouteEnds{}, KindStep(skRouteCleared, store.MapKind));
  // This is set even when the route was already blank and MoveRouteEnds returned no change, so the
  // caller still learns of the command.
  out.RouteCleared = true;
  return out;
}

}  // namespace kronvel::change_parts

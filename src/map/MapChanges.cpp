/*
 * Carries out observations and selections on the map store and reports each as a TChangeSet. Apply
 * hands the change to the Do overload of its type. Cell records are written along three paths:
 * TCellWrites for a cell read from a page, SeeMark for a single trap or flag, and
 * WriteCellWithSides for cells that come with a place of their own. All three keep the earlier
 * state first, so Changed tells a real difference, while the claims also cover bytes that already
 * held what was seen. The Do functions here leave Undo empty, and Take joins the sets of several
 * changes.
 */
#include "map/MapChanges.h"

#include <algorithm>
#include <cstddef>

#include "map/MapChangeParts.h"
#include "map/MapClearing.h"

namespace kronvel {
namespace change_parts {
namespace {

// Returns true only when the field took a new value; an absent or equal value leaves it alone.
template <class T>
bool Assign(T& field, const std::optional<T>& value) {
  if (!value || field == *value)
    return false;
  field = *value;
  return true;
}

// A mark the page shows owns its bytes from then on, changed or not: an
// undo of an earlier hand mark must not take away what the page saw.
template <class Mark>
TChangeSet SeeMark(TMapStore& store, int level, int x, int y,
                   std::initializer_list<std::size_t> fields, const Mark& mark) {
  // The fields passed in must be the ones mark writes, because the claims are built from that list
  // and not from a comparison. A trap seen where the same trap is already stored gives Changed
  // false and still claims both of its bytes.
  TChangeSet out;
  const TActiveMap active = store.ActiveMap();
  if (!TMapStore::InBounds(active.Kind, level, x, y))
    return out;
  const int at = LevelIndex(active.Kind, level);
  TMapCell& cell = store.CellAt(active.Kind, active.Index, at, x, y);
  const TMapCell before = cell;
  mark(cell);
  out.Changed = !(cell == before);
  out.PositionDisplay = out.Changed;
  // Both levels go through LevelIndex, so a forest cell counts as shown whatever ShownLevel holds.
  out.ShownLevel = out.Changed && at == LevelIndex(active.Kind, store.ShownLevel);
  out.Cells.push_back({active.Kind, active.Index, at, x, y});
  TClaims claims{active.Kind, {}, {}, {}, out.Changed};
  const std::uint32_t offset = CellPlaneOffset(store, active.Kind, active.Index, at, x, y);
  for (std::size_t field : fields)
    claims.Cells.push_back(offset + static_cast<std::uint32_t>(field));
  std::sort(claims.Cells.begin(), claims.Cells.end());
  AddClaims(out, std::move(claims));
  return out;
}

}  // namespace

// ---- Observations.

TChangeSet Do(TMapStore& store, TRouteEnds&, const TPageCellWritten& change) {
  TChangeSet out;
  TCellWrites cells(store);
  cells.Write(out, change.Level, change.X, change.Y, change.Cell);
  cells.Finish(out, std::nullopt);
  // A new visit alone is enough to list the page cell. A page that repeats what the map holds
  // lists none, though Write has already put the place in Cells.
  if (out.Changed) {
    const TActiveMap active = store.ActiveMap();
    out.PageCells.push_back({active.Kind, active.Index, change.Level, change.X, change.Y});
  }
  return out;
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TPageTrapSeen& change) {
  // Forests take no trap marks: the empty set goes back with nothing written or claimed.
  if (store.MapKind == mkForest)
    return {};
  return SeeMark(store, change.Level, change.X, change.Y,
                 {offsetof(TMapCell, Trap), offsetof(TMapCell, TrapKind)}, [&](TMapCell& cell) {
                   cell.Trap = 1;
                   cell.TrapKind = change.TrapKind;
                 });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TPageFlagSeen& change) {
  if (store.MapKind != mkCastle)
    return {};
  return SeeMark(store, change.Level, change.X, change.Y, {offsetof(TMapCell, Flag)},
                 [](TMapCell& cell) { cell.Flag = 1; });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TPageTextsRead& change) {
  TChangeSet out;
  const TActiveMap active = store.ActiveMap();
  if (!TMapStore::InBounds(active.Kind, change.Level, change.X, change.Y))
    return out;
  const int at = LevelIndex(active.Kind, change.Level);
  TCellTexts texts = store.LutAt(active.Kind, active.Index, at, change.X, change.Y);
  const auto put = [&out](TLut& target, const std::optional<TLut>& value) {
    if (value && !(target == *value)) {
      target = *value;
      out.Changed = out.Texts = true;
    }
  };
  put(texts.Loot, change.Loot);
  // Mob is null where the cell keeps no mob text, and the page's text is then dropped.
  if (texts.Mob != nullptr)
    put(*texts.Mob, change.Mob);
  // The cell's texts are claimed even when both were equal or left out, so an earlier step no
  // longer owns them.
  AddClaims(out, {active.Kind, {}, {}, {TextKey(active.Index, at, change.X, change.Y)}});
  return out;
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TPageStateChanged& change) {
  TChangeSet out;
  bool shown = Assign(store.ShownLevel, change.ShownLevel);
  // Assign stands before the || so that it runs every time. Written as shown || Assign(...), a
  // changed ShownLevel would leave PlayerX unwritten.
  shown = Assign(store.PlayerX, change.PlayerX) || shown;
  shown = Assign(store.PlayerY, change.PlayerY) || shown;
  // These fields count as page state but do not ask for a new position display, so their result is
  // kept apart from shown.
  bool other = Assign(store.PlayerLevel, change.PlayerLevel);
  other = Assign(store.PositionKnown, change.PositionKnown) || other;
  other = Assign(store.LastPageLevel, change.LastPageLevel) || other;
  other = Assign(store.InMaze, change.InMaze) || other;
  other = Assign(store.Stamina, change.Stamina) || other;
  other = Assign(store.StaminaRising, change.StaminaRising) || other;
  out.Changed = out.PageState = shown || other;
  out.PositionDisplay = shown;
  return out;
}

// A cell written with its neighbours' facing sides by `write`: the record
// and those sides are owned by what the other player saw from then on,
// changed here or not.
template <class TWrite>
TChangeSet WriteCellWithSides(TMapStore& store, const TMapPlace& place, TWrite write) {
  // The steps depend on their order: the old bytes are captured, write runs, the difference is
  // read, and only then are the claimed offsets added to it.
  TChangeSet out;
  const auto [kind, map, level, x, y] = place;
  // The place comes with the change and not from the selection, so the map index is checked here
  // as well as the cell's bounds.
  if (map < 0 || map >= TMapStore::MapCount(kind) || !TMapStore::InBounds(kind, level, x, y))
    return out;
  TSpotCapture cells(store, kind, plCells);
  TakeCellAndNeighbours(cells, store, kind, map, level, x, y);
  write();
  TByteSwap changed = cells.Changed();
  // Has to be read before the loop below, which adds offsets whether or not their bytes changed
  // and would make this true for every cell.
  out.Changed = !changed.Offsets.empty();
  const std::uint32_t offset = CellPlaneOffset(store, kind, map, level, x, y);
  // Claims every byte of the record, traps and flag included, where TCellWrites asserts only the
  // sides, ways, exit and known state.
  for (std::uint32_t i = 0; i < sizeof(TMapCell); ++i)
    changed.Offsets.push_back(offset + i);
  AddFacingSides(changed.Offsets, store, kind, map, level, x, y);
  std::sort(changed.Offsets.begin(), changed.Offsets.end());
  // A changed byte of the cell is in the list twice by now, once from the comparison and once from
  // the loop.
  changed.Offsets.erase(std::unique(changed.Offsets.begin(), changed.Offsets.end()),
                        changed.Offsets.end());
  out.Cells.push_back(place);
  // The cell may lie on a map that is not displayed; it is then stored and claimed without asking
  // for a redraw.
  const bool onScreen = store.MapKind == kind && store.SelectedIndex(kind) == map;
  out.PositionDisplay = onScreen && out.Changed;
  out.ShownLevel = onScreen && (kind == mkForest || store.ShownLevel == level);
  AddClaims(out, {kind, std::move(changed.Offsets), {}, {}, out.Changed});
  return out;
}

// A cell from the map server, taken into the cell and its neighbours'
// facing sides (StoreCellWithSides).
TChangeSet ReceiveCell(TMapStore& store, const TMapPlace& place, const TMapCell& cell) {
  // The store is written inside the lambda, so that it happens between the capture and the
  // comparison.
  return WriteCellWithSides(store, place, [&] {
    StoreCellWithSides(store, place.Kind, place.Map, place.Level, place.X, place.Y, cell);
  });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TServerCellReceived& change) {
  return ReceiveCell(store, {mkLabyrinth, change.Map, change.Level, change.X, change.Y},
                     change.Cell);
}

// MapChangeParts.h does not declare this overload, so it must stay above Apply, whose qualified
// call finds only a Do declared before it.
TChangeSet Do(TMapStore& store, TRouteEnds&, const TServerMapCellReceived& change) {
  const TMapCellUpdate& update = change.Update;
  return ReceiveCell(store, {update.Kind, update.Index, update.Level, update.X, update.Y},
                     update.Cell);
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TSharedCellFound& change) {
  const TMapPlace place{mkLabyrinth, change.Map, change.Level, change.X, change.Y};
  return WriteCellWithSides(store, place, [&] {
    MergeCellWithSides(store, mkLabyrinth, change.Map, change.Level, change.X, change.Y,
                       change.Cell);
  });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TSharedCellTold& change) {
  const TMapCellUpdate& update = change.Update;
  const TMapPlace place{update.Kind, update.Index, update.Level, update.X, update.Y};
  return WriteCellWithSides(store, place, [&] { MergeToldCell(store, update); });
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TSharedCellRestored& change) {
  const TMapCellUpdate& update = change.Update;
  const TMapPlace place{update.Kind, update.Index, update.Level, update.X, update.Y};
  // Taking the shared path also claims the neighbours' facing sides that agree with the restored
  // cell.
  return WriteCellWithSides(store, place, [&] {
    RestoreServerCell(store, update.Kind, update.Index, update.Level, update.X, update.Y,
                      update.Cell);
  });
}

// ---- Selection.

TChangeSet Do(TMapStore& store, TRouteEnds&, const TMapKindSelected& change) {
  TChangeSet out;
  // Kept because SelectMapKind may move both levels; PageState below is set only if one of them
  // did.
  const std::int32_t shownLevel = store.ShownLevel;
  const std::int32_t playerLevel = store.PlayerLevel;
  // Choosing the active kind again does nothing, except for a forest with a level other than 0:
  // with ShownLevel 2 it still goes through SelectMapKind.
  if (store.MapKind == change.Kind &&
      (change.Kind != mkForest || (shownLevel == 0 && playerLevel == 0)))
    return out;
  SelectMapKind(store, change.Kind);
  out.Changed = out.Selection = out.PositionDisplay = true;
  out.PageState = store.ShownLevel != shownLevel || store.PlayerLevel != playerLevel;
  return out;
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TMapIndexSelected& change) {
  TChangeSet out;
  if (change.Index < 0 || change.Index >= TMapStore::MapCount(change.Kind) ||
      store.SelectedIndex(change.Kind) == change.Index) {
    return out;
  }
  store.SetSelectedIndex(change.Kind, change.Index);
  out.Changed = out.Selection = true;
  // Another kind's index can be set while that kind is not active, and the display then stays as
  // it is.
  out.PositionDisplay = store.MapKind == change.Kind;
  return out;
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TMarkerListsEmptied& change) {
  TChangeSet out;
  for (int map = 0; map < TMapStore::MapCount(change.Kind); ++map) {
    // A negative Map lets every list through, while an index past the last map matches none and
    // changes nothing.
    if (change.Map >= 0 && map != change.Map)
      continue;
    TLevelMarkers& markers = store.MarkersOf(change.Kind, map);
    // Lists already empty are passed over, so Changed stays false when there was nothing to empty.
    if (markers == TLevelMarkers{})
      continue;
    markers = TLevelMarkers{};
    out.Changed = out.Markers = true;
  }
  return out;
}

}  // namespace change_parts

// The lambda is compiled for every alternative of TMapChange, so a type added there needs a Do
// before this builds.
TChangeSet Apply(TMapStore& store, TRouteEnds& route, const TMapChange& change) {
  return std::visit([&](const auto& typed) { return change_parts::Do(store, route, typed); },
                    change);
}

// Call it in the order the changes were applied. A cell written twice stays listed twice, and kind
// bits 1 and 4 join to 5.
void TChangeSet::Take(const TChangeSet& later) {
  Changed = Changed || later.Changed;
  Cells.insert(Cells.end(), later.Cells.begin(), later.Cells.end());
  PageCells.insert(PageCells.end(), later.PageCells.begin(), later.PageCells.end());
  WholeKinds |= later.WholeKinds;
  Markers = Markers || later.Markers;
  Texts = Texts || later.Texts;
  Route = Route || later.Route;
  RouteCleared = RouteCleared || later.RouteCleared;
  Selection = Selection || later.Selection;
  PageState = PageState || later.PageState;
  PositionDisplay = PositionDisplay || later.PositionDisplay;
  ShownLevel = ShownLevel || later.ShownLevel;
  // Overwritten only when the later change was refused itself, so an earlier refusal outlasts a
  // later success.
  if (later.Refused)
    Refused = later.Refused;
  if (later.WholeMap)
    WholeMap = later.WholeMap;
  MadeKnown += later.MadeKnown;
  SidesChanged += later.SidesChanged;
}

}  // namespace kronvel

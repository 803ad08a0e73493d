// Clearing commands and whole maps: each keeps what it replaced, the few
// changed bytes as they were or the whole old block compressed.

#include <optional>

#include "map/KnownCells.h"
#include "map/MapChangeParts.h"
#include "map/MapClearing.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"

namespace kronvel::change_parts {
namespace {

// One entry for each of the three kinds; TMapsReset walks this list twice and relies on its order
// staying the same.
constexpr TMapKind kKinds[] = {mkLabyrinth, mkCastle, mkForest};

// The marker lists of a kind, as they were.
struct TMarkerCapture {
  TMapKind Kind;
  // Position i holds the lists of map i, so the comparison after the change can index by map
  // number.
  std::vector<TLevelMarkers> Before;

  TMarkerCapture(TMapStore& store, TMapKind kind) : Kind(kind) {
    for (int map = 0; map < TMapStore::MapCount(kind); ++map)
      Before.push_back(store.MarkersOf(kind, map));
  }
  // Compares map by map and keeps the old lists only of maps that differ, so the record grows with
  // the change and not with the kind.
  bool AddChanged(TMapStore& store, TUndoRecord& record) const {
    bool changed = false;
    for (int map = 0; map < TMapStore::MapCount(Kind); ++map) {
      const TLevelMarkers& was = Before[static_cast<std::size_t>(map)];
      if (store.MarkersOf(Kind, map) == was)
        continue;
      record.Markers.push_back({map, was});
      changed = true;
    }
    return changed;
  }
};

// Whole-kind changes of the cell block (and the markers when asked),
// recorded under `name`.
template <class Run>
TChangeSet ChangeBlock(TMapStore& store, TMapKind kind, TStepName name, bool markers,
                       const Run& run) {
  // The captures copy the old state, so they must exist before `run` touches the store; what `run`
  // changed is found afterwards by comparing.
  TChangeSet out;
  const TPlaneCapture cells(store, kind, plCells);
  std::optional<TMarkerCapture> lists;
  if (markers)
    lists.emplace(store, kind);
  // False drops the captures without a record, so `run` may return it only when it left the store
  // as it was. What it wrote into `out`, such as a refusal, still reaches the caller.
  if (!run(out))
    return out;
  TUndoRecord record = RecordOf(kind, std::move(name));
  cells.AddChanged(record);
  if (lists)
    out.Markers = lists->AddChanged(store, record);
  // A run that succeeds but alters nothing leaves these flags unset. They are decided here because
  // the record is moved away below.
  if (!record.Empty()) {
    out.WholeKinds = KindBit(kind);
    out.PositionDisplay = true;
  }
  AddRecord(out, std::move(record));
  return out;
}

// Clearing of visits (and the explored state) of the active kind, whole or
// the selected map at the player's level.
TChangeSet ClearKindState(TMapStore& store, bool wholeKind, bool explored) {
  TChangeSet out;
  const TActiveMap active = store.ActiveMap();
  // Forest cells are addressed at level 0 whatever level the player is on.
  const int level = active.Kind == mkForest ? 0 : store.PlayerLevel;
  // Only the one-level clearing needs a valid level; with one outside 0..kLevelCount-1 nothing is
  // captured or cleared.
  if (!wholeKind && (level < 0 || level >= kLevelCount))
    return out;
  const TStepKind what = explored ? (wholeKind ? skExploredCleared : skLevelExploredCleared)
                                  : (wholeKind ? skVisitsCleared : skLevelVisitsCleared);
  TStepName name = KindStep(what, active.Kind);
  // For a whole kind the name's level stays -1, which is how a step says it has no level.
  if (!wholeKind) {
    name.Map = active.Index;
    name.Level = level;
  }
  const TPlaneCapture visits(store, active.Kind, plVisits);
  std::optional<TPlaneCapture> cells;
  std::optional<TTextCapture> texts;
  // Clearing the explored state also touches cells and texts, so those are captured as well;
  // clearing visits alone needs only the visit plane.
  if (explored) {
    cells.emplace(store, active.Kind, plCells);
    texts.emplace(store, active.Kind, wholeKind ? -1 : active.Index, wholeKind ? -1 : level);
    // The one-level call is given no map or level, so the text capture above has to name the same
    // level that the call clears.
    wholeKind ? ClearAllExplored(store, active.Kind) : ClearLevelExplored(store);
  } else {
    wholeKind ? ClearAllVisits(store, active.Kind) : ClearLevelVisits(store);
  }
  TUndoRecord record = RecordOf(active.Kind, std::move(name));
  visits.AddChanged(record);
  if (cells)
    cells->AddChanged(record);
  if (texts)
    out.Texts = texts->AddChanged(record);
  if (!record.Empty()) {
    out.WholeKinds = KindBit(active.Kind);
    out.PositionDisplay = true;
  }
  AddRecord(out, std::move(record));
  return out;
}

using TFileReader = TStatus (*)(TMapStore&, TMapKind, const std::vector<std::uint8_t>&,
                                const std::string&);

// A map or merge file read into the kind's maps; a refused file changes
// nothing and says why.
TChangeSet ReadFile(TMapStore& store, TMapKind kind, TStepName name, bool markers,
                    TFileReader reader, const std::vector<std::uint8_t>& image,
                    const std::string& fileName) {
  // The reader becomes the `run` of ChangeBlock: its error goes into Refused, and its failure
  // means no step is recorded.
  return ChangeBlock(store, kind, std::move(name), markers, [&](TChangeSet& out) {
    TStatus read = reader(store, kind, image, fileName);
    if (!read)
      out.Refused = read.Error();
    return read.Ok();
  });
}

// The map a whole-map reply names, read from its start; none when the
// reply cannot name a kind. The index may still be outside the kind's maps.
std::optional<TMapRequest> ReplyRequest(const std::vector<std::uint8_t>& body) {
  // Only the first kMapRequestBytes are inflated, enough to learn the kind before the whole reply
  // is applied.
  auto start = InflatePrefix(body.data(), body.size(), kMapRequestBytes);
  if (!start)
    return std::nullopt;
  const TMapRequest request = ReadMapRequest(start->data());
  // The kind is a raw number from the reply; the caller casts it to TMapKind, so an out-of-range
  // one must stop here.
  if (request.Kind >= kMapKindCount)
    return std::nullopt;
  return request;
}

// Whether a whole-map reply stored the level on screen of the active map.
bool OnScreen(const TMapStore& store, const TWholeMapApplied& applied) {
  const TActiveMap active = store.ActiveMap();
  if (!applied.Reply || applied.Reply->Kind != active.Kind || applied.Reply->Index != active.Index)
    return false;
  const int shown = active.Kind == mkForest ? 0 : store.ShownLevel;
  // LevelsStored is a count from level 0: with 3 stored, shown levels 0 to 2 pass and 3 does not.
  return shown >= 0 && shown < applied.LevelsStored;
}

}  // namespace

TChangeSet Do(TMapStore& store, TRouteEnds& route, const TMapsReset&) {
  TChangeSet out;
  // A plane the store does not hold yet is blank and stays so: nothing of
  // it is taken, so that a reset costs no memory for kinds never written.
  std::vector<std::optional<TPlaneCapture>> cells;
  std::vector<std::optional<TPlaneCapture>> visits;
  std::vector<TTextCapture> texts;
  for (TMapKind kind : kKinds) {
    cells.emplace_back();
    if (store.HoldsCells(kind))
      cells.back().emplace(store, kind, plCells);
    visits.emplace_back();
    if (store.HoldsVisits(kind))
      visits.back().emplace(store, kind, plVisits);
    texts.emplace_back(store, kind);
  }
  const TRouteEnds ends = route;
  store.ResetMaps();
  route = TRouteEnds{};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    TUndoRecord record = RecordOf(kKinds[i], KindStep(skMapsReset, kKinds[i]));
    if (cells[i])
      cells[i]->AddChanged(record);
    if (visits[i])
      visits[i]->AddChanged(record);
    out.Texts = texts[i].AddChanged(record) || out.Texts;
    if (kKinds[i] == store.MapKind && !(ends == route))
      record.Route = ends;
    if (!record.Empty())
      out.WholeKinds |= KindBit(kKinds[i]);
    AddRecord(out, std::move(record));
  }
  out.Route = out.RouteCleared = true;
  out.PageState = out.PositionDisplay = true;
  out.Changed = true;
  return out;
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TVisitsCleared& change) {
  return ClearKindState(store, change.WholeKind, false);
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TExploredCleared& change) {
  return ClearKindState(store, change.WholeKind, true);
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TKindLoaded& change) {
  if (!change.Image)
    return {};
  // True asks for the marker lists to be captured too, so undoing a load brings the old ones back.
  return ReadFile(store, change.Kind, KindStep(skKindLoaded, change.Kind, change.FileName), true,
                  LoadMapImage, *change.Image, change.FileName);
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TKindMerged& change) {
  if (!change.Image)
    return {};
  // No marker lists are captured here; a merge that came to alter them would need true, or undo
  // would leave them changed.
  return ReadFile(store, change.Kind, KindStep(skKindMerged, change.Kind, change.FileName), false,
                  MergeImage, *change.Image, change.FileName);
}

TChangeSet Do(TMapStore& store, TRouteEnds&, const TWholeMapReceived& change) {
  if (!change.Body)
    return {};
  const std::optional<TMapRequest> request = ReplyRequest(*change.Body);
  const auto apply = [&](TChangeSet& out) {
    out.WholeMap = ApplyWholeMap(store, change.Body->data(), change.Body->size(), change.Use);
    return true;
  };
  if (!request) {
    TChangeSet out;
    apply(out);
    return out;
  }
  const auto kind = static_cast<TMapKind>(request->Kind);
  const int map = request->Index;
  const bool stored = map < TMapStore::MapCount(kind);
  const std::vector<bool> before = stored ? KnownFlags(store, kind, map) : std::vector<bool>{};
  const std::vector<TWallKind> sides =
      stored ? SidesOf(store, kind, map) : std::vector<TWallKind>{};
  TChangeSet out = ChangeBlock(store, kind, KindStep(skWholeMapFetched, kind), false, apply);
  if (stored) {
    out.MadeKnown = CellsMadeKnown(store, kind, map, before);
    out.SidesChanged = CellsWithKnownSidesChanged(store, kind, map, sides);
  }
  out.ShownLevel = out.WholeKinds != 0 && out.WholeMap && OnScreen(store, *out.WholeMap);
  if (!out.Undo.empty() && out.WholeMap && out.WholeMap->Reply)
    out.Undo.back().Name.Map = out.WholeMap->Reply->Index;
  return out;
}

}  // namespace kronvel::change_parts

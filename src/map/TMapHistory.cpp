/*
 * Keeps undo and redo steps by map kind and moves them between two stacks. Applying a step swaps
 * its record with the store, so the same record then serves the opposite direction. Step ids
 * double as names of map states, which is how a return to the saved state is recognised.
 */
#include "map/TMapHistory.h"

namespace kronvel {

TMapHistory::TMapHistory(int depth) : Depth(depth < 1 ? 1 : depth) {}

void TMapHistory::Record(TChangeSet& change) {
  // Claims go through the older steps before the new records are pushed, so this change's own
  // records keep all their bytes.
  for (const TClaims& claims : change.Claims) {
    TKindHistory& history = Kinds[claims.Kind];
    if (claims.CellsChanged)
      history.ObservedSinceSave = true;
    for (TStep& step : history.Undo)
      Claim(step.Record, claims);
    for (TStep& step : history.Redo)
      Claim(step.Record, claims);
  }
  for (TUndoRecord& record : change.Undo)
    Push(std::move(record));
  change.Undo.clear();
}

void TMapHistory::Push(TUndoRecord record) {
  TKindHistory& history = Kinds[record.Kind];
  history.Redo.clear();
  history.Undo.push_back({NextId++, std::move(record)});
  // With Depth 2 and steps 1, 2, 3, step 1 is dropped and BaseId becomes 1: undoing both others
  // leads to the state after step 1, and a save made there still matches.
  while (static_cast<int>(history.Undo.size()) > Depth) {
    history.BaseId = history.Undo.front().Id;
    history.Undo.pop_front();
  }
}

std::optional<TStepName> TMapHistory::UndoName(TMapKind kind) const {
  if (Kinds[kind].Undo.empty())
    return std::nullopt;
  return Kinds[kind].Undo.back().Record.Name;
}

std::optional<TStepName> TMapHistory::RedoName(TMapKind kind) const {
  if (Kinds[kind].Redo.empty())
    return std::nullopt;
  return Kinds[kind].Redo.back().Record.Name;
}

TChangeSet TMapHistory::Told(const TUndoRecord& record) {
  TChangeSet told;
  told.Changed = true;
  if (!record.Bytes.empty() || !record.Packed.empty()) {
    told.WholeKinds = static_cast<std::uint8_t>(1u << record.Kind);
    told.PositionDisplay = told.ShownLevel = true;
  }
  told.Markers = !record.Markers.empty();
  told.Texts = !record.Texts.empty();
  told.Route = record.Route.has_value();
  return told;
}

TChangeSet TMapHistory::Move(TMapStore& store, TRouteEnds& route, std::deque<TStep>& from,
                             std::deque<TStep>& to) {
  if (from.empty())
    return {};
  TStep step = std::move(from.back());
  from.pop_back();
  // The swap needs the step that was applied last; taking them in another order would mix bytes of
  // different states.
  Swap(store, route, step.Record);
  TChangeSet told = Told(step.Record);
  to.push_back(std::move(step));
  return told;
}

TChangeSet TMapHistory::Undo(TMapStore& store, TRouteEnds& route, TMapKind kind) {
  return Move(store, route, Kinds[kind].Undo, Kinds[kind].Redo);
}

TChangeSet TMapHistory::Redo(TMapStore& store, TRouteEnds& route, TMapKind kind) {
  return Move(store, route, Kinds[kind].Redo, Kinds[kind].Undo);
}

void TMapHistory::MarkSaved(TMapKind kind) {
  Kinds[kind].SavedId = Kinds[kind].CurrentId();
  Kinds[kind].ObservedSinceSave = false;
}

bool TMapHistory::ChangedSinceSave(TMapKind kind) const {
  const TKindHistory& history = Kinds[kind];
  // Saved at step 3, an undo makes the current id 2, so changed; a redo gives 3 again. A new step
  // gets a fresh id and cannot match by accident.
  return history.ObservedSinceSave || history.CurrentId() != history.SavedId;
}

std::size_t TMapHistory::HeldBytes() const {
  std::size_t held = sizeof *this;
  for (const TKindHistory& history : Kinds) {
    for (const TStep& step : history.Undo)
      held += step.Record.HeldBytes();
    for (const TStep& step : history.Redo)
      held += step.Record.HeldBytes();
  }
  return held;
}

}  // namespace kronvel

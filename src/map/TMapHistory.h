#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "map/MapChanges.h"

namespace kronvel {

// Undo and redo of the map changes, one history a map kind. A step is what
// Apply kept for it: the bytes, lists and texts it changed, as they were.
// Observations take their bytes out of every step when they are recorded,
// so an undo never takes back what a game page or the map server reported
// after the edit.
//
// The history also knows whether a kind's maps changed since they were last
// saved: an observation, a new step, or undo and redo away from the saved
// step mark them changed; coming back to the saved step unmarks them unless
// an observation came in between.
class TMapHistory {
 public:
  static constexpr int kDefaultDepth = 200;

  explicit TMapHistory(int depth = kDefaultDepth);

  // Takes in what Apply returned: its claims first, then its steps (a new
  // step empties the redo history of its kind).
  void Record(TChangeSet& change);

  bool CanUndo(TMapKind kind) const { return !Kinds[kind].Undo.empty(); }
  bool CanRedo(TMapKind kind) const { return !Kinds[kind].Redo.empty(); }
  int UndoCount(TMapKind kind) const { return static_cast<int>(Kinds[kind].Undo.size()); }
  int RedoCount(TMapKind kind) const { return static_cast<int>(Kinds[kind].Redo.size()); }
  // The step the next undo or redo takes, for the menu items.
  std::optional<TStepName> UndoName(TMapKind kind) const;
  std::optional<TStepName> RedoName(TMapKind kind) const;

  // Takes the last step of the kind back, or does the last undone one again.
  // What changed is told as for Apply; nothing when there is no step.
  TChangeSet Undo(TMapStore& store, TRouteEnds& route, TMapKind kind);
  TChangeSet Redo(TMapStore& store, TRouteEnds& route, TMapKind kind);

  // The kind's maps were written to a file (saved or auto-saved).
  void MarkSaved(TMapKind kind);
  bool ChangedSinceSave(TMapKind kind) const;

  // Everything the history keeps, in bytes.
  std::size_t HeldBytes() const;

 private:
  struct TStep {
    std::uint64_t Id = 0;
    TUndoRecord Record;
  };
  struct TKindHistory {
    std::deque<TStep> Undo;     // oldest first
    std::deque<TStep> Redo;     // next to redo last
    std::uint64_t BaseId = 0;   // the state below the oldest kept step
    std::uint64_t SavedId = 0;  // the state last saved
    bool ObservedSinceSave = false;

    std::uint64_t CurrentId() const { return Undo.empty() ? BaseId : Undo.back().Id; }
  };

  void Push(TUndoRecord record);
  static TChangeSet Told(const TUndoRecord& record);
  // Swaps the last step of `from` into the store and moves it onto `to`.
  static TChangeSet Move(TMapStore& store, TRouteEnds& route, std::deque<TStep>& from,
                         std::deque<TStep>& to);

  int Depth;
  std::uint64_t NextId = 1;
  std::array<TKindHistory, kMapKindCount> Kinds;
};

}  // namespace kronvel

/*
 * Edits, undo and redo run against the one store and its step list, then pass through Tell, which
 * either emits Changed at once or merges the change into Pending while a TBatch is open. Batches
 * nest by counting BatchDepth, and the outermost one to close sends what was gathered.
 */
#include "view/TMapModel.h"

#include <utility>

#include "map/MapFile.h"

namespace kronvel {

TMapModel::TMapModel(QObject* parent) : QObject(parent), MapStore(TMapStore::Create()) {}

TMapModel::~TMapModel() = default;

TChangeSet TMapModel::Apply(const TMapChange& change) {
  TChangeSet out = kronvel::Apply(*MapStore, Ends, change);
  // Claims alone, without a step to undo, also count as a history change.
  const bool historyChanged = out.Undoable() || !out.Claims.empty();
  Steps.Record(out);
  if (out.Changed)
    Tell(out);
  if (historyChanged) {
    if (BatchDepth > 0)
      PendingHistory = true;
    else
      emit HistoryChanged();
  }
  return out;
}

void TMapModel::Tell(const TChangeSet& change) {
  if (BatchDepth == 0) {
    emit Changed(change);
    return;
  }
  if (!Pending)
    Pending = TChangeSet{};
  Pending->Take(change);
}

TMapModel::TBatch::TBatch(TMapModel& model) : Model(model) {
  ++Model.BatchDepth;
}

TMapModel::TBatch::~TBatch() {
  // Two nested batches take the depth from 2 to 1 to 0, and only the close that reaches 0 emits.
  if (--Model.BatchDepth > 0)
    return;
  // Both are taken out of the model before a signal goes out, so a slot that applies a change or
  // opens a batch starts with nothing pending.
  std::optional<TChangeSet> pending = std::exchange(Model.Pending, std::nullopt);
  const bool history = std::exchange(Model.PendingHistory, false);
  if (pending)
    emit Model.Changed(*pending);
  if (history)
    emit Model.HistoryChanged();
}

bool TMapModel::CanUndo() const {
  return Steps.CanUndo(MapStore->MapKind);
}

bool TMapModel::CanRedo() const {
  return Steps.CanRedo(MapStore->MapKind);
}

std::optional<TStepName> TMapModel::UndoName() const {
  return Steps.UndoName(MapStore->MapKind);
}

std::optional<TStepName> TMapModel::RedoName() const {
  return Steps.RedoName(MapStore->MapKind);
}

bool TMapModel::Undo() {
  const TChangeSet told = Steps.Undo(*MapStore, Ends, MapStore->MapKind);
  if (!told.Changed)
    return false;
  Tell(told);
  emit HistoryChanged();
  return true;
}

bool TMapModel::Redo() {
  const TChangeSet told = Steps.Redo(*MapStore, Ends, MapStore->MapKind);
  if (!told.Changed)
    return false;
  Tell(told);
  emit HistoryChanged();
  return true;
}

void TMapModel::MarkSaved(TMapKind kind) {
  Steps.MarkSaved(kind);
  emit HistoryChanged();
}

TStatus TMapModel::WriteKind(TMapKind kind, const std::string& path) {
  TStatus written = WriteMapFile(*MapStore, kind, path);
  // A failed write leaves the mark alone, so the kind's unsaved changes still count.
  if (written)
    MarkSaved(kind);
  return written;
}

TAutoSaveResult TMapModel::AutoSaveKind(TMapKind kind, const std::string& target,
                                        const std::string& backupFolder) {
  TAutoSaveResult result = WriteAutoSave(*MapStore, kind, target, backupFolder);
  if (result.Saved)
    MarkSaved(kind);
  return result;
}

bool TMapModel::AnyChangedSinceSave() const {
  for (int kind = 0; kind < kMapKindCount; ++kind) {
    if (Steps.ChangedSinceSave(static_cast<TMapKind>(kind)))
      return true;
  }
  return false;
}

}  // namespace kronvel

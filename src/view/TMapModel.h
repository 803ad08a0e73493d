#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "map/MapBackups.h"
#include "map/TMapDoor.h"
#include "map/TMapHistory.h"

namespace kronvel {

// The program's maps: the one store, the route's ends and the undo history.
// Every change comes in through Apply; the model records what can be
// undone and tells what changed, and the views listen. Undo and redo work
// on the active kind.
class TMapModel : public QObject, public TMapDoor {
  Q_OBJECT

 public:
  explicit TMapModel(QObject* parent = nullptr);
  ~TMapModel() override;

  const TMapStore& Store() const override { return *MapStore; }
  const TRouteEnds& RouteEnds() const { return Ends; }
  // The store itself, for setting up a scene in tests only; the program
  // changes it through Apply.
  TMapStore& Writable() { return *MapStore; }
  const TMapHistory& History() const { return Steps; }

  TChangeSet Apply(const TMapChange& change) override;

  // While a batch is open, what changes is told once, when it closes.
  class TBatch {
   public:
    explicit TBatch(TMapModel& model);
    ~TBatch();
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

   private:
    TMapModel& Model;
  };

  bool CanUndo() const;
  bool CanRedo() const;
  std::optional<TStepName> UndoName() const;
  std::optional<TStepName> RedoName() const;
  // False when there was nothing to take back or do again.
  bool Undo();
  bool Redo();

  // The kind's maps were written to a file (saved or auto-saved).
  void MarkSaved(TMapKind kind);
  // Writes the kind's map file, or its auto-save with the backup of the file
  // it replaces; the lists' counts are refreshed for the file. A kind
  // written is marked saved.
  TStatus WriteKind(TMapKind kind, const std::string& path);
  TAutoSaveResult AutoSaveKind(TMapKind kind, const std::string& target,
                               const std::string& backupFolder);
  bool ChangedSinceSave(TMapKind kind) const { return Steps.ChangedSinceSave(kind); }
  bool AnyChangedSinceSave() const;

 signals:
  // What a change, an undo or a redo did.
  void Changed(const kronvel::TChangeSet& change);
  // The steps to undo or redo, or the changed-since-save mark, may differ.
  void HistoryChanged();

 private:
  void Tell(const TChangeSet& change);

  std::unique_ptr<TMapStore> MapStore;
  TRouteEnds Ends;
  TMapHistory Steps;
  int BatchDepth = 0;
  std::optional<TChangeSet> Pending;
  bool PendingHistory = false;
};

}  // namespace kronvel

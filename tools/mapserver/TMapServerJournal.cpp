// The map server's journal of stored cells, and its control socket through
// which a revert reaches the running server.

#include <ctime>

#include "RevertPlan.h"
#include "TMapServer.h"

namespace kronvel {

// Start order: the folder's lock is taken before the journal file is opened, and the control
// socket comes last because Revert uses Journal unchecked. Only the lock makes this return an
// error. A control socket that cannot listen is logged and the server runs on without it.
TStatus TMapServer::StartJournal() {
  const std::string folder = Options.DataFolder.toStdString();
  TFolderLock::TTaken taken = TFolderLock::flFailed;
  std::string problem;
  Lock = TFolderLock::Take(folder, taken, problem);
  if (!Lock)
    return TError{problem};
  // The writer's lines reach the log on the server's own thread.
  Journal = std::make_unique<TJournal>(
      JournalPath(folder), Options.JournalBatchMs, [this](const std::string& line) {
        QMetaObject::invokeMethod(
            this, [this, line] { *Options.Log << "kronvel-mapserver: " << line << std::endl; },
            Qt::QueuedConnection);
      });
  PruneJournal();
  PruneTimer.setInterval(24 * 3600 * 1000);
  connect(&PruneTimer, &QTimer::timeout, this, &TMapServer::PruneJournal);
  PruneTimer.start();
  Control = std::make_unique<TControlSocket>(
      ControlSocketPath(folder), [this](const TRevertRequest& request) { return Revert(request); },
      [this](const std::string& line) { *Options.Log << "kronvel-mapserver: " << line << '\n'; });
  if (TStatus listening = Control->Listen(); !listening) {
    *Options.Log << "kronvel-mapserver: " << listening.Message()
                 << "; a revert waits until the server stops" << std::endl;
    Control.reset();
  }
  return TStatus::Success();
}

void TMapServer::PruneJournal() {
  // JournalDays of 0 keeps every cell, so the daily timer still fires but deletes nothing.
  if (Options.JournalDays > 0)
    Journal->Prune(JournalPruneBefore(std::time(nullptr), Options.JournalDays));
}

void TMapServer::StopJournal(bool release) {
  // The control socket goes first: a request arriving after the journal is reset would reach
  // Revert with a null Journal.
  Control.reset();
  PruneTimer.stop();
  // A failure is told by the writer, once.
  if (Journal)
    Journal->Flush();
  // The journal closes before the lock is released, so the folder stays locked while this process
  // still has the file open.
  if (release) {
    Journal.reset();
    Lock.reset();
  }
}

void TMapServer::Stored(const TStoredCells& cells) {
  if (Journal)
    Journal->Add(cells, std::time(nullptr));
}

TControlAnswer TMapServer::Revert(const TRevertRequest& request) {
  // The plan is read from the database through a second connection, which cannot see cells still
  // waiting in the writer's batch, so they are flushed first.
  if (TStatus flushed = Journal->Flush(); !flushed)
    return {false, "the journal cannot be written, so it cannot tell what to revert: " +
                       flushed.Message()};
  auto journal = TJournalDatabase::Open(JournalPath(Options.DataFolder.toStdString()), false);
  if (!journal)
    return {false, journal.Message()};
  const TResult<TRevertPlan> plan = PlanRevert(**journal, request);
  if (!plan)
    return {false, plan.Message()};
  // Set before the hub is called, since frames queued during the restore take their time from
  // EventMs.
  EventMs = NowMs();
  const TRestoreResult result = Hub.RestoreCells(plan->Cells, RevertNick(request.Nick), "");
  AfterHubChange();
  *Options.Log << "kronvel-mapserver: reverted " << result.Restored.size() << " cells of \""
               << request.Nick << "\" through the control socket" << std::endl;
  return {true, RevertReport(request, *plan, result)};
}

}  // namespace kronvel

#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebEngineView>

#include "browser/TFrameTree.h"
#include "browser/TGameLink.h"
#include "browser/TGamePage.h"

namespace kronvel {

// The game link over the embedded browser: the view gets a page whose every
// frame reports its loads (from an isolated world) with its window name; the
// snapshot is one call of the snapshot script in the isolated world of the
// top document; scripts run in the page's own world inside the target frame.
class TGameBrowserLink : public TGameLink {
  Q_OBJECT

 public:
  // Gives view a page of the game browser (in view's profile).
  explicit TGameBrowserLink(QWebEngineView* view, QObject* parent = nullptr);

  QWebEngineView* View() const { return GameView; }

  bool Busy() const override;
  void TakeSnapshot(TSnapshotDone done) override;
  std::optional<TFrameRef> FindMoveFrame() const override;
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef& frame, const QString& code) override;

  const TFrameTree& Frames() const { return Tree; }

  // How long a document that is being left, and still in place, counts as
  // leaving: an answer without content leaves no other sign.
  static constexpr std::chrono::milliseconds kLeavingWait{8000};
  void SetLeavingWait(std::chrono::milliseconds wait) { LeavingWait = wait; }

 private:
  bool TakeReport(const QString& message);
  void EndLongLeaving();

  QPointer<QWebEngineView> GameView;
  QPointer<TGamePage> Page;
  QString ReportToken;
  TFrameTree Tree;
  QTimer LeavingTimer;
  std::chrono::milliseconds LeavingWait = kLeavingWait;
  bool Loading = false;
};

}  // namespace kronvel

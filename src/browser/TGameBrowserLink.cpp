/*
 * Ties the embedded browser's page to the game-link interface. An injected script writes load
 * reports to the console behind a token held by this object; the page hands console messages to
 * TakeReport, which applies the parsed reports to the frame tree. Busy joins that tree with the
 * page's own loading flag, and the snapshot adds Busy to what the page's script returns. A
 * single-shot timer ends the leaving state of documents that send nothing more.
 */
#include "browser/TGameBrowserLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "browser/BrowserScripts.h"
#include "browser/FrameReports.h"
#include "browser/TGamePage.h"

namespace kronvel {

TGameBrowserLink::TGameBrowserLink(QWebEngineView* view, QObject* parent)
    : TGameLink(parent), GameView(view), ReportToken(NewReportToken()) {
  // The view is the page's parent and may delete it before this object goes, so the page is
  // checked before scripts run in it. Listener and script are in place before setPage shows the
  // page.
  Page = new TGamePage(view->page()->profile(), view);
  Page->SetConsoleListener([this](const QString& message) { return TakeReport(message); });

  QWebEngineScript report;
  report.setName(QStringLiteral("kronvel-frame-load-report"));
  report.setInjectionPoint(QWebEngineScript::DocumentCreation);
  report.setRunsOnSubFrames(true);
  report.setWorldId(QWebEngineScript::ApplicationWorld);
  report.setSourceCode(FrameLoadReportScript(ReportToken));
  Page->scripts().insert(report);

  // A frame navigation whose answer is a download leaves the document in
  // place, with no further report from it.
  connect(Page->profile(), &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* download) {
            // Other pages can share the profile; their downloads must not touch this tree.
            if (download->page() == Page)
              Tree.StayAfterLeaving();
          });
  LeavingTimer.setSingleShot(true);
  connect(&LeavingTimer, &QTimer::timeout, this, &TGameBrowserLink::EndLongLeaving);
  connect(Page, &QWebEnginePage::loadStarted, this, [this] { Loading = true; });
  connect(Page, &QWebEnginePage::loadFinished, this, [this] { Loading = false; });
  view->setPage(Page);
}

bool TGameBrowserLink::TakeReport(const QString& message) {
  if (!message.startsWith(ReportToken))
    return false;
  const std::optional<TFrameReport> report = ParseFrameReport(message.mid(ReportToken.size()));
  // A message with the token counts as taken even when it does not parse, so it stays out of the
  // ordinary console handling.
  if (!report)
    return true;
  Tree.Apply(report->State, report->Path, report->DocumentId, report->Name, report->Url);
  // A running timer is not restarted, or frames left one after another could put off the end of
  // the first one's wait.
  if (report->State == TFrameTree::TState::Leaving && !LeavingTimer.isActive())
    LeavingTimer.start(LeavingWait);
  if (report->State == TFrameTree::TState::Complete && !report->Path.isEmpty())
    emit FrameCompleted(report->Name);
  return true;
}

void TGameBrowserLink::EndLongLeaving() {
  const TFrameTree::TClock::time_point now = TFrameTree::TClock::now();
  // With a wait of 8000 ms, a frame left 3000 ms after the first has waited only 5000 ms here. The
  // checks then come 2000 ms apart, and the second one ends it.
  Tree.StayAfterLeavingSince(now - LeavingWait);
  // A frame left later than the others gets its own full wait.
  if (Tree.AnyLeaving())
    LeavingTimer.start(LeavingWait / 4);
}

bool TGameBrowserLink::Busy() const {
  return Loading || Tree.AnyIncomplete();
}

void TGameBrowserLink::TakeSnapshot(TSnapshotDone done) {
  if (Page.isNull()) {
    done(QString());
    return;
  }
  // The answer can arrive after this object is gone; done is then still called, with an empty
  // text.
  QPointer<TGameBrowserLink> self(this);
  Page->runJavaScript(PageSnapshotScript(), QWebEngineScript::ApplicationWorld,
                      [self, done](const QVariant& result) {
                        if (self.isNull() || result.typeId() != QMetaType::QString) {
                          done(QString());
                          return;
                        }
                        // Busy is read when the answer arrives, not when the snapshot was asked
                        // for. The script's string goes in unquoted, so it must be JSON text
                        // itself.
                        const QString busy =
                            self->Busy() ? QStringLiteral("true") : QStringLiteral("false");
                        done(QStringLiteral("{\"busy\":") + busy +
                             QStringLiteral(",\"document\":") + result.toString() + u'}');
                      });
}

std::optional<TFrameRef> TGameBrowserLink::FindMoveFrame() const {
  const std::optional<QList<int>> path = Tree.FindMoveFrame();
  if (!path)
    return std::nullopt;
  return TFrameRef{*path, QString()};
}

void TGameBrowserLink::RunScript(const TFrameRef& frame, const QString& code) {
  if (Page.isNull())
    return;
  Page->runJavaScript(ScriptInFrame(frame.IndexPath, code), QWebEngineScript::MainWorld);
}

}  // namespace kronvel

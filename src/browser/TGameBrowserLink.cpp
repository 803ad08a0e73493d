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
#include "browser/TGamePage.h"

namespace kronvel {

namespace {

std::optional<TFrameTree::TState> StateNamed(const QString& name) {
  if (name == u"created")
    return TFrameTree::TState::Created;
  if (name == u"complete")
    return TFrameTree::TState::Complete;
  if (name == u"leaving")
    return TFrameTree::TState::Leaving;
  if (name == u"stayed")
    return TFrameTree::TState::Stayed;
  if (name == u"gone")
    return TFrameTree::TState::Gone;
  return std::nullopt;
}

}  // namespace

TGameBrowserLink::TGameBrowserLink(QWebEngineView* view, QObject* parent)
    : TGameLink(parent), GameView(view), ReportToken(NewReportToken()) {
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
  const QJsonObject report =
      QJsonDocument::fromJson(message.mid(ReportToken.size()).toUtf8()).object();
  const std::optional<TFrameTree::TState> state = StateNamed(report.value(u"state").toString());
  if (!state)
    return true;
  QList<int> path;
  for (const QJsonValue& index : report.value(u"path").toArray())
    path.append(index.toInt(-1));
  const QString name = report.value(u"name").toString();
  Tree.Apply(*state, path, report.value(u"document").toString(), name,
             report.value(u"url").toString());
  if (*state == TFrameTree::TState::Leaving && !LeavingTimer.isActive())
    LeavingTimer.start(LeavingWait);
  if (*state == TFrameTree::TState::Complete && !path.isEmpty())
    emit FrameCompleted(name);
  return true;
}

void TGameBrowserLink::EndLongLeaving() {
  const TFrameTree::TClock::time_point now = TFrameTree::TClock::now();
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
  QPointer<TGameBrowserLink> self(this);
  Page->runJavaScript(PageSnapshotScript(), QWebEngineScript::ApplicationWorld,
                      [self, done](const QVariant& result) {
                        if (self.isNull() || result.typeId() != QMetaType::QString) {
                          done(QString());
                          return;
                        }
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

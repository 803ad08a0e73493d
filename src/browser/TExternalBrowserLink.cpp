/*
 * Attaches to one page of an external browser through its debugging port, then reads that page and
 * runs scripts in it over the event sink. An attach passes from the HTTP request for the target
 * list to the choice of a target and on to the sink's connection. FinishAttach ends it in every
 * case: success, error, timeout, Detach or a later attach. One timer spans the whole chain.
 * Snapshots and scripts rely on the frame ids and contexts the sink has gathered.
 */
#include "browser/TExternalBrowserLink.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <memory>

#include "browser/BrowserScripts.h"

namespace kronvel {

namespace {

// Bounds a stall, not the whole request: the transfer timeout starts again as bytes arrive, so a
// slow but steady list is ended by AttachTimer.
constexpr int kTargetListTimeoutMs = 5000;

}  // namespace

TExternalBrowserLink::TExternalBrowserLink(QObject* parent) : TGameLink(parent) {
  connect(&IEEvents, &TIEEvents::DocumentComplete, this,
          [this](const QString& name, const QString&) { emit FrameCompleted(name); });
  AttachTimer.setSingleShot(true);
  connect(&AttachTimer, &QTimer::timeout, this, [this] {
    // The sink clears its flags before closing the socket, so no OnQuit comes and done hears the
    // timeout's own error.
    IEEvents.DisconnectSink();
    FinishAttach(
        TError{"The debugging port did not complete the attach within " +
               QString::number(static_cast<double>(AttachTimeLimit.count()) / 1000).toStdString() +
               " s; it is left."});
  });
}

void TExternalBrowserLink::Detach() {
  IEEvents.DisconnectSink();
  FinishAttach(TError{"The attach was called off."});
}

// Harmless with no attach under way. All state of the attach is cleared before done runs, so done
// may start the next one.
void TExternalBrowserLink::FinishAttach(const TStatus& status) {
  AttachTimer.stop();
  // These connections serve one attach only; left in place, they would add up with each new
  // attach.
  for (const QMetaObject::Connection& connection : std::exchange(SinkConnections, {}))
    QObject::disconnect(connection);
  if (QNetworkReply* reply = ListReply.data()) {
    ListReply.clear();
    // abort() emits finished at once, so the reply is disconnected first to keep TakeTargetList
    // from running.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  if (const TAttachDone done = std::exchange(AttachDone, {}))
    done(status);
}

void TExternalBrowserLink::AttachExternalBrowser(quint16 port, const QString& gamePageAddress,
                                                 TAttachDone done) {
  // Must come before the new callback is stored, or the new caller would get this error instead of
  // the old one.
  FinishAttach(TError{"A later attach replaced this one."});
  IEEvents.DisconnectSink();
  AttachDone = std::move(done);
  AttachTimer.start(AttachTimeLimit);
  QNetworkRequest request(TargetListUrl(port));
  request.setTransferTimeout(kTargetListTimeoutMs);
  // Only the debugging port itself answers: a redirect is never followed,
  // whichever address it names.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // The list comes from the debugging port itself, never through a proxy.
  Network.setProxy(QNetworkProxy::NoProxy);
  QNetworkReply* reply = Network.get(request);
  ListReply = reply;
  ListTooLarge = false;
  // A list past its limit is left while it arrives, not once it is all in.
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 got, qint64 total) {
    // An answer of unknown length reports total as -1, which passes here, so the bytes received so
    // far decide.
    if (got <= kTargetListMaxBytes && total <= kTargetListMaxBytes)
      return;
    // Set before abort(), which runs TakeTargetList at once; the flag is how the size error wins
    // over the abort's own network error.
    ListTooLarge = true;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this,
          [this, port, gamePageAddress] { TakeTargetList(port, gamePageAddress); });
}

void TExternalBrowserLink::TakeTargetList(quint16 port, const QString& gamePageAddress) {
  QNetworkReply* reply = ListReply.data();
  if (reply == nullptr)
    return;
  // Cleared so that the FinishAttach calls below do not abort a reply that has already finished.
  ListReply.clear();
  reply->deleteLater();
  if (ListTooLarge)
    return FinishAttach(TError{"The browser's target list is larger than " +
                               std::to_string(kTargetListMaxBytes) +
                               " bytes; it was left unread."});
  if (reply->error() != QNetworkReply::NoError)
    return FinishAttach(TError{"No browser answers on the debugging port " + std::to_string(port) +
                               ": " + reply->errorString().toStdString()});
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // An unfollowed redirect such as 302 is no network error, so it is refused here.
  if (status != 200)
    return FinishAttach(TError{"The debugging port " + std::to_string(port) +
                               " answered with HTTP status " + std::to_string(status) +
                               " instead of the target list; nothing is followed from there."});
  const TResult<QList<TDevToolsTarget>> targets = ParseTargetList(reply->readAll());
  if (!targets)
    return FinishAttach(targets.Error());
  const std::optional<TDevToolsTarget> game = ChooseGameTarget(*targets, gamePageAddress);
  if (!game)
    return FinishAttach(TError{"No browser window shows the game address."});
  ConnectTo(*game, port);
}

void TExternalBrowserLink::ConnectTo(const TDevToolsTarget& target, quint16 port) {
  SinkConnections.append(connect(&IEEvents, &TIEEvents::SinkConnected, this,
                                 [this] { FinishAttach(TStatus::Success()); }));
  SinkConnections.append(connect(&IEEvents, &TIEEvents::OnQuit, this, [this] {
    // Drop stores its reason before OnQuit is raised; a plain closing leaves it empty.
    const QString reason = IEEvents.DropReason();
    FinishAttach(TError{reason.isEmpty() ? "The browser window closed its debugging connection."
                                         : reason.toStdString()});
  }));
  // Success means only that the socket is opening; SinkConnected, OnQuit or the timer ends the
  // attach later.
  const TStatus status = IEEvents.ConnectSink(target, port);
  if (!status)
    FinishAttach(status);
}

// Looks at frames of every depth; with no frames known the answer is false.
bool TExternalBrowserLink::Busy() const {
  for (const TProtocolFrame& frame : IEEvents.Frames()) {
    if (frame.Loading)
      return true;
  }
  return false;
}

void TExternalBrowserLink::TakeSnapshot(TSnapshotDone done) {
  const QString top = IEEvents.TopFrameId();
  if (!IEEvents.Connected() || top.isEmpty())
    return done(QString());
  QPointer<TExternalBrowserLink> self(this);
  // An isolated world keeps the snapshot script's globals apart from the page's own.
  const QJsonObject world{{"frameId", top}, {"worldName", "kronvel-snapshot"}};
  IEEvents.Send(
      QStringLiteral("Page.createIsolatedWorld"), world,
      [self, done](bool ok, const QJsonObject& result) {
        if (!ok || self.isNull())
          return done(QString());
        const QJsonObject evaluate{{"expression", PageSnapshotScript()},
                                   {"contextId", result.value(u"executionContextId").toInt()},
                                   {"returnByValue", true}};
        self->IEEvents.Send(
            QStringLiteral("Runtime.evaluate"), evaluate,
            [self, done](bool evaluated, const QJsonObject& answer) {
              const QJsonValue value = answer.value(u"result").toObject().value(u"value");
              if (!evaluated || self.isNull() || answer.contains(u"exceptionDetails") ||
                  !value.isString())
                return done(QString());
              // The script's text is already JSON and goes in unquoted: {"a":1} on an idle page
              // becomes {"busy":false,"document":{"a":1}}.
              const QString busy = self->Busy() ? QStringLiteral("true") : QStringLiteral("false");
              done(QStringLiteral("{\"busy\":") + busy + QStringLiteral(",\"document\":") +
                   value.toString() + u'}');
            });
      });
}

// A missing top or "loc" frame gives an empty id, for which ChildFrameNamed finds nothing, so one
// check at the end is enough.
std::optional<TFrameRef> TExternalBrowserLink::FindMoveFrame() const {
  const QString loc = IEEvents.ChildFrameNamed(IEEvents.TopFrameId(), QStringLiteral("loc"));
  const QString noCombat = IEEvents.ChildFrameNamed(loc, QStringLiteral("no_combat"));
  if (noCombat.isEmpty())
    return std::nullopt;
  return TFrameRef{{}, noCombat};
}

void TExternalBrowserLink::RunScript(const TFrameRef& frame, const QString& code) {
  const int context = IEEvents.DefaultContextOf(frame.FrameId);
  // Zero means the sink knows no default context for the frame, so the code is dropped.
  if (context == 0)
    return;
  // The answer, and any script error in it, is dropped.
  IEEvents.Send(QStringLiteral("Runtime.evaluate"),
                QJsonObject{{"expression", code}, {"contextId", context}});
}

}  // namespace kronvel

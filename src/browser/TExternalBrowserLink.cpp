/*
 * Drives a game page in a separate browser through its debugging port. Attaching fetches the
 * target list over HTTP, chooses the game's target and connects the event sink. After that, frame
 * state, snapshots and scripts all go through IEEvents, and snapshot answers arrive later in
 * callbacks. A counter separates the newest attach from older ones still waiting for their list.
 */
#include "browser/TExternalBrowserLink.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <memory>

#include "browser/BrowserScripts.h"

namespace kronvel {

namespace {

// 4 << 20 is 4194304 bytes; a list of exactly that size is still accepted.
constexpr qint64 kTargetListMaxBytes = 4 << 20;
constexpr int kTargetListTimeoutMs = 5000;

}  // namespace

TExternalBrowserLink::TExternalBrowserLink(QObject* parent) : TGameLink(parent) {
  connect(&IEEvents, &TIEEvents::DocumentComplete, this,
          [this](const QString& name, const QString&) { emit FrameCompleted(name); });
}

void TExternalBrowserLink::AttachExternalBrowser(quint16 port, const QString& gamePageAddress,
                                                 TAttachDone done) {
  // The old sink goes first, so the link is already unattached if a later step fails.
  IEEvents.DisconnectSink();
  const quint64 generation = ++AttachGeneration;
  QNetworkRequest request(TargetListUrl(port));
  request.setTransferTimeout(kTargetListTimeoutMs);
  // Only the debugging port itself answers: a redirect is never followed,
  // whichever address it names.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // The list comes from the debugging port itself, never through a proxy.
  Network.setProxy(QNetworkProxy::NoProxy);
  QNetworkReply* reply = Network.get(request);
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, port, gamePageAddress, done, generation] {
            reply->deleteLater();
            // If a second attach starts while the first waits, the counter is 2 and the first
            // reply, holding 1, reports an error without touching the newer attempt.
            if (generation != AttachGeneration)
              return done(TError{"A later attach replaced this one."});
            if (reply->error() != QNetworkReply::NoError)
              return done(TError{"No browser answers on the debugging port " +
                                 std::to_string(port) + ": " + reply->errorString().toStdString()});
            // With redirects left to the caller, a 302 ends without a network error, so only this
            // status test refuses it.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status != 200)
              return done(TError{"The debugging port " + std::to_string(port) +
                                 " answered with HTTP status " + std::to_string(status) +
                                 " instead of the target list; nothing is followed from there."});
            if (reply->bytesAvailable() > kTargetListMaxBytes)
              return done(TError{"The browser's target list is too large."});
            const TResult<QList<TDevToolsTarget>> targets = ParseTargetList(reply->readAll());
            if (!targets)
              return done(targets.Error());
            const std::optional<TDevToolsTarget> game = ChooseGameTarget(*targets, gamePageAddress);
            if (!game)
              return done(TError{"No browser window shows the game address."});
            ConnectTo(*game, port, done);
          });
}

void TExternalBrowserLink::ConnectTo(const TDevToolsTarget& target, quint16 port,
                                     TAttachDone done) {
  // Shared because finish is copied into both handlers before the list is filled. Whichever signal
  // comes first disconnects both, so the other cannot report a second result.
  auto connections = std::make_shared<QList<QMetaObject::Connection>>();
  const auto finish = [connections, done](const TStatus& status) {
    for (const QMetaObject::Connection& connection : *connections)
      QObject::disconnect(connection);
    done(status);
  };
  connections->append(connect(&IEEvents, &TIEEvents::SinkConnected, this,
                              [finish] { finish(TStatus::Success()); }));
  connections->append(connect(&IEEvents, &TIEEvents::OnQuit, this, [finish] {
    finish(TError{"The browser window closed its debugging connection."});
  }));
  // Called after both handlers are connected, so a signal raised during the call is not missed. A
  // refusal returned here ends the attempt through the same finish.
  const TStatus status = IEEvents.ConnectSink(target, port);
  if (!status)
    finish(status);
}

bool TExternalBrowserLink::Busy() const {
  for (const TProtocolFrame& frame : IEEvents.Frames()) {
    if (frame.Loading)
      return true;
  }
  return false;
}

// Works in two round trips: the first creates the isolated world and yields its context id, the
// second evaluates the script in that context. An empty string handed to done means there is no
// snapshot.
void TExternalBrowserLink::TakeSnapshot(TSnapshotDone done) {
  const QString top = IEEvents.TopFrameId();
  if (!IEEvents.Connected() || top.isEmpty())
    return done(QString());
  // Answers may come after the link is destroyed; the callbacks test this pointer before using the
  // link.
  QPointer<TExternalBrowserLink> self(this);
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
              // A script that throws is answered with exceptionDetails, so a successful command
              // alone does not prove that there is a snapshot.
              const QJsonValue value = answer.value(u"result").toObject().value(u"value");
              if (!evaluated || self.isNull() || answer.contains(u"exceptionDetails") ||
                  !value.isString())
                return done(QString());
              // Taken when the answer arrives, so it tells the loading state at that moment, not
              // at the time of the request.
              const QString busy = self->Busy() ? QStringLiteral("true") : QStringLiteral("false");
              // The value is inserted without quoting and must itself be JSON text: a value of
              // null gives {"busy":false,"document":null} when nothing is loading.
              done(QStringLiteral("{\"busy\":") + busy + QStringLiteral(",\"document\":") +
                   value.toString() + u'}');
            });
      });
}

// Goes down by window names, from the top frame to "loc" and from there to "no_combat", and
// identifies the result by its frame id alone.
std::optional<TFrameRef> TExternalBrowserLink::FindMoveFrame() const {
  const QString loc = IEEvents.ChildFrameNamed(IEEvents.TopFrameId(), QStringLiteral("loc"));
  const QString noCombat = IEEvents.ChildFrameNamed(loc, QStringLiteral("no_combat"));
  if (noCombat.isEmpty())
    return std::nullopt;
  return TFrameRef{{}, noCombat};
}

void TExternalBrowserLink::RunScript(const TFrameRef& frame, const QString& code) {
  const int context = IEEvents.DefaultContextOf(frame.FrameId);
  // Context 0 counts as none: the code is dropped and the caller is not told.
  if (context == 0)
    return;
  // The answer, and any script error in it, is dropped.
  IEEvents.Send(QStringLiteral("Runtime.evaluate"),
                QJsonObject{{"expression", code}, {"contextId", context}});
}

}  // namespace kronvel

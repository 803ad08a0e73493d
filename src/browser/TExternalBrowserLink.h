#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <chrono>

#include "browser/TGameLink.h"
#include "browser/TIEEvents.h"

namespace kronvel {

// The game link over an external Chromium-family browser started with a
// debugging port: the target list of the port is the window list, the
// target's event sink brings the frame loads, the snapshot script is
// evaluated in an isolated world of the target's top frame, and scripts run
// in the page's own world of the "loc"/"no_combat" frame.
class TExternalBrowserLink : public TGameLink {
  Q_OBJECT

 public:
  using TAttachDone = std::function<void(const TStatus& status)>;

  explicit TExternalBrowserLink(QObject* parent = nullptr);

  // The longest an attach may take, from the target list's request to the
  // frame tree read; a port that answers slowly is left then.
  static constexpr std::chrono::milliseconds kAttachTimeLimit{15000};
  // The largest target list taken.
  static constexpr qint64 kTargetListMaxBytes = 4 << 20;

  // Attaches to the first page target of the debugging port (on loopback)
  // whose address contains gamePageAddress (with case); done learns, once,
  // whether the sink is connected, within the attach time limit. A failure
  // leaves the link unattached. A later attach or a Detach ends an attach
  // under way (its done learns so).
  void AttachExternalBrowser(quint16 port, const QString& gamePageAddress, TAttachDone done);
  void Detach();
  // The attach time limit (for tests of a slow port).
  void SetAttachTimeLimit(std::chrono::milliseconds limit) { AttachTimeLimit = limit; }
  bool Attached() const { return IEEvents.Connected(); }

  TIEEvents& Events() { return IEEvents; }

  bool Busy() const override;
  void TakeSnapshot(TSnapshotDone done) override;
  std::optional<TFrameRef> FindMoveFrame() const override;
  TFrameRef TopDocument() const override { return TFrameRef{{}, IEEvents.TopFrameId()}; }
  void RunScript(const TFrameRef& frame, const QString& code) override;

 private:
  void TakeTargetList(quint16 port, const QString& gamePageAddress);
  void ConnectTo(const TDevToolsTarget& target, quint16 port);
  // Ends the attach under way (if any): done learns status.
  void FinishAttach(const TStatus& status);

  QNetworkAccessManager Network;
  TIEEvents IEEvents;
  std::chrono::milliseconds AttachTimeLimit = kAttachTimeLimit;
  QTimer AttachTimer;
  TAttachDone AttachDone;
  QPointer<QNetworkReply> ListReply;
  bool ListTooLarge = false;
  QList<QMetaObject::Connection> SinkConnections;
};

}  // namespace kronvel

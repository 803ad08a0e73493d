#pragma once

#include <QNetworkAccessManager>
#include <QPointer>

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

  // Attaches to the first page target of the debugging port (on loopback)
  // whose address contains gamePageAddress (with case); done learns whether
  // the sink is connected. A failure leaves the link unattached.
  void AttachExternalBrowser(quint16 port, const QString& gamePageAddress, TAttachDone done);
  void Detach() { IEEvents.DisconnectSink(); }
  bool Attached() const { return IEEvents.Connected(); }

  TIEEvents& Events() { return IEEvents; }

  bool Busy() const override;
  void TakeSnapshot(TSnapshotDone done) override;
  std::optional<TFrameRef> FindMoveFrame() const override;
  TFrameRef TopDocument() const override { return TFrameRef{{}, IEEvents.TopFrameId()}; }
  void RunScript(const TFrameRef& frame, const QString& code) override;

 private:
  void ConnectTo(const TDevToolsTarget& target, quint16 port, TAttachDone done);

  QNetworkAccessManager Network;
  TIEEvents IEEvents;
  quint64 AttachGeneration = 0;
};

}  // namespace kronvel

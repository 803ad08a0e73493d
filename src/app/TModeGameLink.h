#pragma once

#include "browser/TGameLink.h"

namespace kronvel {

// The game link the commands of the main window use: the embedded browser,
// or the external browser while the external browser mode is on. It only
// carries commands; frame completions are taken from each browser itself.
class TModeGameLink : public TGameLink {
  Q_OBJECT

 public:
  TModeGameLink(TGameLink& embedded, TGameLink& external, QObject* parent = nullptr)
      : TGameLink(parent), Embedded(embedded), External(external) {}

  void SetExternal(bool external) { ExternalMode = external; }
  bool ExternalOn() const { return ExternalMode; }

  bool Busy() const override { return Active().Busy(); }
  void TakeSnapshot(TSnapshotDone done) override { Active().TakeSnapshot(std::move(done)); }
  std::optional<TFrameRef> FindMoveFrame() const override { return Active().FindMoveFrame(); }
  TFrameRef TopDocument() const override { return Active().TopDocument(); }
  void RunScript(const TFrameRef& frame, const QString& code) override {
    Active().RunScript(frame, code);
  }

 private:
  TGameLink& Active() const { return ExternalMode ? External : Embedded; }

  TGameLink& Embedded;
  TGameLink& External;
  bool ExternalMode = false;
};

}  // namespace kronvel

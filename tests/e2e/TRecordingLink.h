#pragma once

#include <QString>

#include "browser/TGameLink.h"

namespace kronvel::test {

// Passes everything on to the game link of the browser and counts the
// scripts that reach the page, so that a test sees what a key sent.
class TRecordingLink : public TGameLink {
 public:
  explicit TRecordingLink(TGameLink& inner) : Inner(inner) {
    connect(&Inner, &TGameLink::FrameCompleted, this, &TGameLink::FrameCompleted);
  }

  bool Busy() const override { return Inner.Busy(); }
  void TakeSnapshot(TSnapshotDone done) override { Inner.TakeSnapshot(std::move(done)); }
  std::optional<TFrameRef> FindMoveFrame() const override { return Inner.FindMoveFrame(); }
  TFrameRef TopDocument() const override { return Inner.TopDocument(); }
  void RunScript(const TFrameRef& frame, const QString& code) override {
    ++Scripts;
    LastScript = code;
    Inner.RunScript(frame, code);
  }

  int Scripts = 0;
  QString LastScript;

 private:
  TGameLink& Inner;
};

}  // namespace kronvel::test

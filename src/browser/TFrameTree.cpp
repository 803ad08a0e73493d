/*
 * Keeps the frames in a map sorted by index path, where a path comes directly before the paths
 * that extend it. A frame and its descendants therefore form one unbroken run, which removal and
 * search rely on. Reports other than Created take effect only if their document id matches the one
 * held, so late reports of a replaced document change nothing.
 */
#include "browser/TFrameTree.h"

namespace kronvel {

namespace {

bool StartsWith(const QList<int>& path, const QList<int>& prefix) {
  if (path.size() < prefix.size())
    return false;
  for (qsizetype i = 0; i < prefix.size(); ++i) {
    if (path[i] != prefix[i])
      return false;
  }
  return true;
}

}  // namespace

void TFrameTree::EraseFrom(const QList<int>& path) {
  // For path 1 this erases 1, then 1,0 and 1,2, and stops at 2.
  for (auto it = Frames.lower_bound(path); it != Frames.end() && StartsWith(it->first, path);)
    it = Frames.erase(it);
}

void TFrameTree::Apply(TState state, const QList<int>& path, const QString& documentId,
                       const QString& name, const QString& url, TClock::time_point now) {
  switch (state) {
    case TState::Created:
      EraseFrom(path);
      Frames[path] = TFrame{documentId, name, url, false, false, {}};
      break;
    case TState::Complete:
    case TState::Leaving:
    case TState::Stayed: {
      const auto found = Frames.find(path);
      if (found == Frames.end() || found->second.DocumentId != documentId)
        break;
      TFrame& frame = found->second;
      if (state == TState::Complete)
        frame.Complete = true;
      // A repeated Leaving keeps the first time, so it does not extend the wait measured by
      // StayAfterLeavingSince.
      if (state == TState::Leaving && !frame.Leaving)
        frame.LeavingSince = now;
      // Complete and Stayed both end the leaving. Frame.Complete is not reset by Leaving, so a
      // document that stays is complete again if it was before.
      frame.Leaving = state == TState::Leaving;
      break;
    }
    case TState::Gone: {
      const auto found = Frames.find(path);
      if (found != Frames.end() && found->second.DocumentId == documentId)
        EraseFrom(path);
      break;
    }
  }
}

void TFrameTree::StayAfterLeavingSince(TClock::time_point since) {
  for (auto& [path, frame] : Frames) {
    if (frame.Leaving && frame.LeavingSince <= since)
      frame.Leaving = false;
  }
}

bool TFrameTree::AnyLeaving() const {
  for (const auto& [path, frame] : Frames) {
    if (frame.Leaving)
      return true;
  }
  return false;
}

bool TFrameTree::AnyIncomplete() const {
  for (const auto& [path, frame] : Frames) {
    if (!frame.Complete || frame.Leaving)
      return true;
  }
  return false;
}

const TFrameTree::TFrame* TFrameTree::Find(const QList<int>& path) const {
  const auto found = Frames.find(path);
  return found == Frames.end() ? nullptr : &found->second;
}

std::optional<QList<int>> TFrameTree::FindMoveFrame() const {
  for (const auto& [path, frame] : Frames) {
    if (path.size() != 1 || frame.Url.contains(QStringLiteral("chmain.php")))
      continue;
    // upper_bound starts just after the frame itself. The run also holds deeper frames, such as
    // 0,1,3 below 0, which the size test passes over.
    for (auto child = Frames.upper_bound(path);
         child != Frames.end() && StartsWith(child->first, path); ++child) {
      if (child->first.size() == 2 && child->second.Url.contains(QStringLiteral("no_combat.php")))
        return child->first;
    }
  }
  return std::nullopt;
}

}  // namespace kronvel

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
  for (auto it = Frames.lower_bound(path); it != Frames.end() && StartsWith(it->first, path);)
    it = Frames.erase(it);
}

void TFrameTree::Apply(TState state, const QList<int>& path, const QString& documentId,
                       const QString& name, const QString& url) {
  switch (state) {
    case TState::Created:
      EraseFrom(path);
      Frames[path] = TFrame{documentId, name, url, false};
      break;
    case TState::Complete:
    case TState::Leaving: {
      const auto found = Frames.find(path);
      if (found != Frames.end() && found->second.DocumentId == documentId) {
        found->second.Complete = state == TState::Complete;
        found->second.Leaving = state == TState::Leaving;
      }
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

void TFrameTree::StayAfterLeaving() {
  for (auto& [path, frame] : Frames) {
    if (frame.Leaving) {
      frame.Leaving = false;
      frame.Complete = true;
    }
  }
}

bool TFrameTree::AnyIncomplete() const {
  for (const auto& [path, frame] : Frames) {
    if (!frame.Complete)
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
    for (auto child = Frames.upper_bound(path);
         child != Frames.end() && StartsWith(child->first, path); ++child) {
      if (child->first.size() == 2 && child->second.Url.contains(QStringLiteral("no_combat.php")))
        return child->first;
    }
  }
  return std::nullopt;
}

}  // namespace kronvel

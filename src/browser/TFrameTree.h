#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <map>
#include <optional>

namespace kronvel {

// The frames of the embedded browser's page as their load reports describe
// them: each by its index path from the top document, with the document it
// holds, its window name, address and whether that document has completed.
class TFrameTree {
 public:
  // Stayed: the navigation away from the document ended without a new
  // document (it was cancelled or stopped); the document stays.
  enum class TState { Created, Complete, Leaving, Stayed, Gone };
  using TClock = std::chrono::steady_clock;

  struct TFrame {
    QString DocumentId;
    QString Name;
    QString Url;
    bool Complete = false;
    bool Leaving = false;
    TClock::time_point LeavingSince;
  };

  // A new document in the frame at path replaces it and everything below it;
  // a document that is gone takes its frame and everything below it along,
  // unless a newer document has already taken the frame. A document that is
  // being left counts as not complete until its successor arrives, or until
  // it stays after all.
  void Apply(TState state, const QList<int>& path, const QString& documentId, const QString& name,
             const QString& url, TClock::time_point now = TClock::now());

  // The navigations away from the frames being left came to nothing (the
  // answer was a download): those documents stay, complete as before.
  void StayAfterLeaving() { StayAfterLeavingSince(TClock::time_point::max()); }

  // The navigations away that began at or before since came to nothing: an
  // answer without content (204, 205) gives the document being left no sign
  // at all, so a document still in place a while after it was left stays.
  void StayAfterLeavingSince(TClock::time_point since);

  // Some frame is being left.
  bool AnyLeaving() const;

  // Forgets every frame (a new top document is on its way).
  void Clear() { Frames.clear(); }

  // Some frame has been created and not completed yet.
  bool AnyIncomplete() const;

  const TFrame* Find(const QList<int>& path) const;

  // The frame of the movement scripts: among the top document's frames in
  // index order, skipping the chat frame, the first child frame whose address
  // names the page of the player's surroundings.
  std::optional<QList<int>> FindMoveFrame() const;

 private:
  void EraseFrom(const QList<int>& path);

  std::map<QList<int>, TFrame> Frames;
};

}  // namespace kronvel

#pragma once

#include <QList>
#include <QString>
#include <map>
#include <optional>

namespace kronvel {

// The frames of the embedded browser's page as their load reports describe
// them: each by its index path from the top document, with the document it
// holds, its window name, address and whether that document has completed.
class TFrameTree {
 public:
  enum class TState { Created, Complete, Leaving, Gone };

  struct TFrame {
    QString DocumentId;
    QString Name;
    QString Url;
    bool Complete = false;
    bool Leaving = false;
  };

  // A new document in the frame at path replaces it and everything below it;
  // a document that is gone takes its frame and everything below it along,
  // unless a newer document has already taken the frame. A document that is
  // being left counts as not complete until its successor arrives.
  void Apply(TState state, const QList<int>& path, const QString& documentId, const QString& name,
             const QString& url);

  // The navigations away from the frames being left came to nothing (the
  // answer was a download): those documents stay, complete as before.
  void StayAfterLeaving();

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

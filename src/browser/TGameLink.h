#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace kronvel {

// One frame of the game page, as the link that found it names it: the
// embedded browser by the frame's index path from the top document (empty:
// the top document), the external browser by its protocol frame id.
struct TFrameRef {
  QList<int> IndexPath;
  QString FrameId;
};

// What the page readers and the movement commands need of a browser that
// shows the game: frame completion with the window name, Busy, a snapshot of
// the document tree (the JSON text the page readers take) and scripts run in
// a frame of the page.
class TGameLink : public QObject {
  Q_OBJECT

 public:
  using TSnapshotDone = std::function<void(const QString& json)>;

  explicit TGameLink(QObject* parent = nullptr) : QObject(parent) {}

  // The page is still loading, or a frame of the top document has not
  // completed yet.
  virtual bool Busy() const = 0;

  // Takes the snapshot of the page and hands its JSON text to done, later,
  // on the user-interface thread. A page that cannot be read gives an empty
  // text.
  virtual void TakeSnapshot(TSnapshotDone done) = 0;

  // The frame the movement, pick-up and attack scripts go to; none while
  // the game frames are not there.
  virtual std::optional<TFrameRef> FindMoveFrame() const = 0;

  // The top document of the page (the login script goes there).
  virtual TFrameRef TopDocument() const = 0;

  // Runs code in the page's own world inside the frame. Errors of the
  // script, and a frame that has gone meanwhile, are dropped.
  virtual void RunScript(const TFrameRef& frame, const QString& code) = 0;

 signals:
  // A frame document finished loading; windowName is the name of the window
  // that holds it. The embedded browser does not raise it for its top-level
  // document; the external browser raises it for every document, as its
  // event sink does.
  void FrameCompleted(const QString& windowName);
};

}  // namespace kronvel

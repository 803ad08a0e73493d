#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace kronvel {

class TGameLink;
class TMainForm;
class TUserDialogs;

// The external browser mode as the page events see it: while it is on, the
// game's pages are read from the external browser, whichever browser
// reported the frame.
class TExternalPages {
 public:
  virtual ~TExternalPages() = default;
  virtual bool IsSDI() const = 0;
  // The page update over the external browser's page; then runs after.
  virtual void ExternalPageUpdate(std::function<void()> after) = 0;
};

// Automatic mapping: every time the game reloads the frame that shows the
// player's surroundings ("game_ref"), the page is read and the map updated.
// Other frames, and a browser still loading, are left alone; after every
// "game_ref" frame status panel 0 shows the explored share. Also the debug
// command that keeps the page's snapshot in a file, so that a page the map
// misread can be read again outside the program.
class TPageEvents : public QObject {
  Q_OBJECT

 public:
  // dialogs choose the snapshot's file and tell a failure; external null:
  // the embedded browser's pages are always read with the embedded reader.
  TPageEvents(TGameLink& game, TMainForm& form, TUserDialogs& dialogs,
              TExternalPages* external = nullptr, QObject* parent = nullptr);

  // One frame finished loading in the game's browser.
  void FrameCompleted(const QString& windowName);

  // "Сохранить снимок страницы": takes the snapshot of the page shown now and
  // writes it, atomically, to the file chosen in the main window's save
  // dialog; a failure is told there.
  void SaveSnapshotItemClick();

 signals:
  // A game page was read and the window shows what it changed.
  void PageApplied();
  // The snapshot file was written.
  void SnapshotSaved(const QString& path);

 private:
  void PageUpdate(const QString& snapshotJson);
  void WriteSnapshot(const QString& snapshotJson);

  TGameLink& Game;
  TMainForm& Form;
  TUserDialogs& Dialogs;
  TExternalPages* External;
};

}  // namespace kronvel

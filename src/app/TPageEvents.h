#pragma once

#include <QObject>

namespace kronvel {

class TGameLink;
class TMainForm;

// Automatic mapping: every time the game reloads the frame that shows the
// player's surroundings ("game_ref"), the page is read and the map updated.
// Other frames, and a browser still loading, are left alone.
class TPageEvents : public QObject {
  Q_OBJECT

 public:
  TPageEvents(TGameLink& game, TMainForm& form, bool externalMode, QObject* parent = nullptr);

  // One frame finished loading in the game's browser.
  void FrameCompleted(const QString& windowName);

 private:
  void PageUpdate(const QString& snapshotJson);

  TGameLink& Game;
  TMainForm& Form;
  bool ExternalMode;
};

}  // namespace kronvel

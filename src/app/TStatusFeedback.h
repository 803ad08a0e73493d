#pragma once

#include <QObject>
#include <QString>

#include "map/MapChanges.h"
#include "net/client/TServerStatus.h"
#include "pages/WallMismatch.h"

class QLabel;
class QStatusBar;

namespace kronvel {

class TMapModel;

// What the status bar says for a few seconds after a save, a load, an
// auto-save, a merge or a map fetched from the server, and its permanent
// panel with the map server's state. A merge or fetch tells how many cells
// it made known.
class TStatusFeedback : public QObject {
  Q_OBJECT

 public:
  static constexpr int kShownMs = 5000;

  TStatusFeedback(QStatusBar& bar, const TMapModel& maps);

  void Saved(const QString& path);
  void AutoSaved(const QString& path);
  void Loaded(const QString& path);
  // After a merge the model took: the cells it made known.
  void Merged(int madeKnown);
  void ShowServerStatus(const TServerStatus& status);
  // The external browser's link was dropped for breaking a limit.
  void ExternalLinkDropped(const QString& reason);
  // A page read at a cell the active map `mapName` knew, or not (none):
  // pages that keep disagreeing with its walls are told, nothing refused.
  void PageRead(std::optional<bool> wallsContradict, const QString& mapName);
  // The texts again, in the language just loaded.
  void ShowLanguageTexts();

  // A file's name as the status bar shows it: its folder cut to "…".
  static QString ShortPath(const QString& path);

 private:
  void ShowMapChange(const TChangeSet& change);
  void Tell(const QString& text);

  QStatusBar& Bar;
  QLabel* ServerPanel = nullptr;
  TServerStatus Server;
  TWallMismatchRun WallMismatch;
};

}  // namespace kronvel

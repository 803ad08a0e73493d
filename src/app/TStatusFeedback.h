#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "map/MapChanges.h"
#include "net/client/TServerStatus.h"
#include "pages/WallMismatch.h"

class QLabel;
class QStatusBar;

namespace kronvel {

class TMapModel;
struct TRestoredMaps;

// What the status bar says for a few seconds after a save, a load, an
// auto-save, a merge or a map fetched from the server, and its permanent
// panel with the map server's state. A merge or fetch tells how many cells
// it made known, and in how many the other map changed walls this one knew.
class TStatusFeedback : public QObject {
  Q_OBJECT

 public:
  static constexpr int kShownMs = 5000;

  TStatusFeedback(QStatusBar& bar, const TMapModel& maps);

  void Saved(const QString& path);
  void AutoSaved(const QStringList& paths);
  void Exported(const QString& path);
  // The start-up's restore: the files restored, or why none was.
  void Restored(const TRestoredMaps& restored);
  void Loaded(const QString& path);
  // After a merge the model took: the cells it made known, and those whose
  // known sides it changed.
  void Merged(int madeKnown, int sidesChanged);
  // The map server's state in the panel; a wait before reconnecting is
  // told in the status bar as it begins.
  void ShowServerStatus(const TServerStatus& status);
  // A note of the map server client for a few seconds.
  void Note(const QString& text);
  // The other players, one line each, under the state in the panel's hint.
  void ShowPlayers(const QStringList& lines);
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
  void ShowPanel();
  void Tell(const QString& text);

  QStatusBar& Bar;
  QLabel* ServerPanel = nullptr;
  TServerStatus Server;
  QStringList Players;
  TWallMismatchRun WallMismatch;
};

}  // namespace kronvel

#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/TMainFormParts.h"
#include "app/TMainMenus.h"
#include "app/TRouteWalkDriver.h"
#include "app/TSettings.h"
#include "app/TUserDialogs.h"
#include "browser/TGameLink.h"
#include "map/MapChanges.h"
#include "map/MapEditing.h"
#include "route/KeyControl.h"
#include "route/TLevelRouteFinder.h"
#include "route/TRouteFinder.h"
#include "settings/SettingsKeys.h"
#include "view/TMapModel.h"
#include "view/TMapPainter.h"

class QLabel;
class QStatusBar;

namespace kronvel {

class TControlPanel;
class TMapGrid;
struct TMarkerRow;

// What the route commands use of the main window: the grid the route is
// drawn on, the level box, the status bar, the door options of the
// settings page, the cell the pop-up menu was opened on, and the way a
// step's actions reach the game, as the arrow keys send them.
struct TRouteWindow {
  TMapGrid& Grid;
  TControlPanel& ControlPanel;
  QStatusBar& StatusBar;
  std::function<TKeyOptions()> KeyOptions;
  std::function<QPoint()> PointedCell;
  std::function<void(const TMoveOutcome&, const std::optional<TFrameRef>&)> RunMoveActions;
};

// The route and everything that works on it: its ends as the model keeps
// them, the search of one level and across levels, the searches that say
// why no route was found, the picture the grid draws, and the walks along
// it (the found route, exploring a level or the labyrinth). Its commands
// are the menus' actions; it listens to the model for the route's ends.
class TRouteCommands : public QObject {
  Q_OBJECT

 public:
  TRouteCommands(TMapModel& model, const TMainMenus& menu, const TMainFormParts& parts,
                 TRouteWindow window, QObject* parent = nullptr);
  ~TRouteCommands() override;

  // What the map shows of the route, and a route across levels.
  const TRoutePicture& Picture() const { return RoutePicture; }
  const TLevelRoute& LevelRoute() const { return LevelTrack; }
  TRouteWalkDriver& RouteWalk();

  // What the window reports: a game page read, a fight began (the combat
  // frame completed, in either browser mode), another level shown.
  void PageRead(bool mazePage);
  void CombatFrameCompleted();
  void ShownLevelChanged();
  // A walk or an exploring goes on, the pause between two legs included.
  bool WalkGoesOn() const;
  // A click on the map or a key: the walk stops.
  void StopWalkByUser();
  // "Маршрут сюда" of the markers page: from the player's cell (while the
  // position is unknown, from the start set before), across the levels to
  // a marker of another level.
  void RouteToMarker(const TMarkerRow& row);

  // What a key or a walk that needs the player's cell says while the
  // position is not on the map.
  static QString PositionUnknownText();

 private slots:
  void SetStartItemClick();
  void SetFinishItemClick();
  void FindItemClick();
  void ClearRouteClick();
  void BreakFindItemClick();
  void GetTrackItemClick();
  // Walks for the player: the found route (F4), the nearest cell with an
  // unknown side (F5), or each such cell of the shown level in turn.
  void WalkRouteClick();
  void ExploreClick(bool wholeLevel);
  // "К выходу" (Shift+F4): the route to the nearest known exit of any
  // level, walked at once.
  void ToExitClick();
  // "Исследовать лабиринт" (Ctrl+Shift+F5): every level, by the known stairs.
  void ExploreLabyrinthClick();

 private:
  // The route's picture follows the model's route ends.
  void ShowRouteChange(const TChangeSet& change);
  void ShowRoute();
  void RepaintGrid();
  QStatusBar* statusBar() const { return StatusBar; }
  void Remember(const TBoolKey& key, bool value) { Parts.Settings.Write(key, value); }
  // The player's position is a cell of the active map.
  bool PlayerOnMap() const;
  void SetRouteStartToPlayer();
  void ConnectWalk();
  void ConnectWalkOptions();
  void StartWalk(bool exploring);
  void SendWalkStep(const TMoveOutcome& move);
  void WalkStopped(TWalkStop reason);
  // The walk or the exploring is over; the status bar says why.
  void EndWalk(const QString& text);
  // The route across levels from the player to finish (or the nearest exit);
  // when there is none, the status bar and a box say what is missing.
  bool FindLevelRoute(TLevelCell finish, bool toExit);
  bool SetFinishOnOtherLevel(int x, int y);
  void ShowLevelRoute();
  QStringList LevelRouteVisits() const;
  void ExploreLabyrinthLeg();
  bool RouteToLevelWithUnknown();

  TMapModel& Model;
  const TMainMenus& Menu;
  const TMainFormParts& Parts;
  TMapGrid* MapGrid;
  TControlPanel* ControlPanel;
  QStatusBar* StatusBar;
  std::function<TKeyOptions()> KeyOptions;
  std::function<QPoint()> PointedCell;
  std::function<void(const TMoveOutcome&, const std::optional<TFrameRef>&)> RunMoveActions;

  TRouteFinder Finder;
  TRouteFinder ReasonFinder;   // re-runs a failed search with its options relaxed
  TRoutePicture RoutePicture;  // what the map shows of the route
  TLevelRouteFinder LevelFinder;
  TLevelRouteFinder LevelReasonFinder;
  TLevelRoute LevelTrack;  // a route across levels; F4 walks it while it is there
  std::unique_ptr<TRouteWalkDriver> Walk;
  bool ExploringLevel = false;  // "Исследовать уровень": another leg after each
  bool ExploringLabyrinth = false;  // "Исследовать лабиринт": the same over every level
  QLabel* WalkStopHint = nullptr;  // how to stop, shown while a walk goes on
  QString WalkNote;                // said after the step count: a door the walk will stop at
};

}  // namespace kronvel

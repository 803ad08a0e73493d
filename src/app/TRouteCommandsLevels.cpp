// Routes across the levels of a labyrinth or castle: to a cell of another
// level than the player's, to a marker of any level and to the nearest known
// exit. The one-level search of F7 stays as it is; a route across levels is
// kept beside it and walked by F4 in its place while it is there.
#include <QAction>
#include <QGuiApplication>
#include <QSpinBox>
#include <QStatusBar>

#include "app/QtLangText.h"
#include "app/RouteTexts.h"
#include "app/TControlPanel.h"
#include "app/TRouteCommands.h"
#include "route/LevelNoRoute.h"

namespace kronvel {

bool TRouteCommands::FindLevelRoute(TLevelCell finish, bool toExit) {
  const TMapStore& store = Model.Store();
  Finder.Track.Clear();
  LevelTrack.Clear();
  const TDoorOptions doors = KeyOptions().Doors;
  TLevelRouteQuestion question;
  question.Start = {store.MapKind == mkForest ? 0 : store.PlayerLevel, store.PlayerX,
                    store.PlayerY};
  question.Finish = finish;
  question.ToExit = toExit;
  question.AvoidTraps = Menu.SkipOblomItem->isChecked();
  question.IgnoreDoors = Menu.SkipDoorItem->isChecked();
  question.Doors = &doors;
  TLevelSearchOptions options;
  options.PassDoors = question.IgnoreDoors;
  options.PassTraps = !question.AvoidTraps;
  options.Doors = &doors;
  TLevelRoute route;
  const bool found = toExit ? LevelFinder.FindExit(store, question.Start, options, route)
                            : LevelFinder.FindRoute(store, question.Start, finish, options, route);
  if (found)
    LevelTrack = route;
  ShowRoute();
  if (found)
    return true;
  const TLevelNoRouteReason reason = ExplainNoLevelRoute(LevelReasonFinder, store, question);
  const QString text = QString::fromStdString(
      LevelNoRouteMessage(reason.Reason == lnFound ? TLevelNoRouteReason{lnUnexplored} : reason));
  statusBar()->showMessage(text);
  Parts.Dialogs.Message(QGuiApplication::applicationDisplayName(), text, TUserDialogs::diPlain);
  return false;
}

// The finish set on a shown level other than the player's: the route goes
// there across the levels at once, since F7 searches one level only.
bool TRouteCommands::SetFinishOnOtherLevel(int x, int y) {
  const TMapStore& store = Model.Store();
  if (store.MapKind == mkForest || !PlayerOnMap() || store.PlayerLevel == store.ShownLevel)
    return false;
  const int level = store.ShownLevel;
  SetRouteStartToPlayer();
  Model.Apply(TRouteEndSet{reFinish, x, y});
  FindLevelRoute({level, x, y}, false);
  return true;
}

void TRouteCommands::ToExitClick() {
  if (WalkGoesOn())
    return;
  if (!PlayerOnMap()) {
    EndWalk(PositionUnknownText());
    return;
  }
  if (FindLevelRoute({}, true))
    WalkRouteClick();
}

// The route's points on the shown level into the picture, and the levels it
// visits under the level box.
void TRouteCommands::ShowLevelRoute() {
  const TMapStore& store = Model.Store();
  const int shown = store.MapKind == mkForest ? 0 : store.ShownLevel;
  RoutePicture.TrackLevel = shown;
  RoutePicture.Stairs.clear();
  for (const TLevelPoint& point : LevelTrack.Points) {
    if (point.Level != shown)
      continue;
    RoutePicture.Track.push_back({point.X, point.Y});
    if (point.Stair != ssNone)
      RoutePicture.Stairs.push_back({point.X, point.Y});
  }
  const QStringList visits = LevelRouteVisits();
  ControlPanel->ShowRouteLevels(
      visits, visits.isEmpty() ? QString()
                               : LangQ("MainForm.RouteLevels", "Маршрут проходит уровни: %1")
                                     .arg(visits.join(QStringLiteral(", "))));
}

// The levels of the route from its start, each once a visit; none for a
// route on one level.
QStringList TRouteCommands::LevelRouteVisits() const {
  QStringList levels;
  for (auto point = LevelTrack.Points.rbegin(); point != LevelTrack.Points.rend(); ++point) {
    const QString level = QString::number(point->Level);
    if (levels.isEmpty() || levels.back() != level)
      levels << level;
  }
  return levels.size() < 2 ? QStringList() : levels;
}

}  // namespace kronvel

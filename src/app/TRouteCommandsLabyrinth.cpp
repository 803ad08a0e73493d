// "Исследовать лабиринт": the shown level is explored as "Исследовать
// уровень" does; when nothing is left there, the walk goes by the shortest
// known way to the nearest level that still has an unknown side reachable
// from a known stair, and goes on, until no level has anything reachable.
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "app/QtLangText.h"
#include "app/RouteTexts.h"
#include "app/TControlPanel.h"
#include "app/TRouteCommands.h"
#include "app/TRouteWalkDriver.h"
#include "app/TSettings.h"
#include "route/LevelNoRoute.h"
#include "route/NoRouteReason.h"

namespace kronvel {
namespace {

// Known cells of every level of the active map, in whole percent.
int LabyrinthKnownPercent(const TMapStore& store) {
  const TMapKind kind = store.MapKind;
  const int map = store.SelectedIndex(kind);
  const int size = TMapStore::MapSize(kind);
  const int levels = TMapStore::LevelCount(kind);
  int known = 0;
  for (int level = 0; level < levels; ++level) {
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y)
        known += store.CellAt(kind, map, level, x, y).Known != 0 ? 1 : 0;
    }
  }
  const int total = levels * size * size;
  return (200 * known + total) / (2 * total);
}

}  // namespace

void TRouteCommands::ExploreLabyrinthClick() {
  if (WalkGoesOn())
    return;
  ExploringLabyrinth = true;
  ExploreLabyrinthLeg();
}

void TRouteCommands::ExploreLabyrinthLeg() {
  ExploringLevel = false;
  WalkNote.clear();
  if (!PlayerOnMap()) {
    EndWalk(PositionUnknownText());
    return;
  }
  const TMapStore& store = Model.Store();
  if (store.MapKind != mkForest && store.ShownLevel != store.PlayerLevel)
    ControlPanel->ShowLevel(store.PlayerLevel);
  LevelTrack.Clear();
  Finder.TrackLevel = store.MapKind == mkForest ? 0 : store.PlayerLevel;
  const TDoorOptions doors = KeyOptions().Doors;
  const bool passDoors = Menu.SkipDoorItem->isChecked();
  const bool passTraps = !Menu.SkipOblomItem->isChecked();
  const TFindResult found = Finder.FindNearestUnknown(store, {store.PlayerX, store.PlayerY},
                                                      passDoors, passTraps, Finder.Track, &doors);
  if (found.Found || RouteToLevelWithUnknown()) {
    ShowRoute();
    StartWalk(true);
    return;
  }
  ShowRoute();
  const TExploreQuestion question{{store.PlayerX, store.PlayerY},
                                  Finder.TrackLevel,
                                  Menu.SkipOblomItem->isChecked(),
                                  passDoors,
                                  doors};
  // What is left may lie on any level the known stairs lead to.
  const TNothingToExploreReason reason =
      ExplainNothingToExploreOnAnyLevel(LevelReasonFinder, store, question);
  EndWalk(LangQ("MainForm.LabyrinthExplored", "Лабиринт исследован: %1%")
              .arg(LabyrinthKnownPercent(store)) +
          QStringLiteral(". ") + QString::fromStdString(NothingToExploreMessage(reason)));
}

// Of the cells another level is entered by from a known stair, the one
// nearest the player from which that level still has an unknown side in
// reach; the route to it into LevelTrack.
bool TRouteCommands::RouteToLevelWithUnknown() {
  const TMapStore& store = Model.Store();
  const TMapKind kind = store.MapKind;
  if (kind == mkForest)
    return false;
  const int map = store.SelectedIndex(kind);
  const int size = TMapStore::MapSize(kind);
  const int levels = TMapStore::LevelCount(kind);
  const TDoorOptions doors = KeyOptions().Doors;
  TLevelSearchOptions options;
  options.PassDoors = Menu.SkipDoorItem->isChecked();
  options.PassTraps = !Menu.SkipOblomItem->isChecked();
  options.Doors = &doors;
  const TLevelCell start{store.PlayerLevel, store.PlayerX, store.PlayerY};
  TLevelRoute best;
  TLevelRoute route;
  TTrackArray unknown;
  for (int level = 0; level < levels; ++level) {
    if (level == store.PlayerLevel)
      continue;
    ReasonFinder.TrackLevel = level;
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        const bool fromAbove = level > 0 && store.CellAt(kind, map, level - 1, x, y).WayDown != 0;
        const bool fromBelow =
            level + 1 < levels && store.CellAt(kind, map, level + 1, x, y).WayUp != 0;
        if (!fromAbove && !fromBelow)
          continue;
        if (!LevelFinder.FindRoute(store, start, {level, x, y}, options, route))
          continue;
        if (!best.Points.empty() && route.Steps() >= best.Steps())
          continue;
        if (ReasonFinder
                .FindNearestUnknown(store, {x, y}, options.PassDoors, options.PassTraps, unknown,
                                    &doors)
                .Found) {
          best = route;
        }
      }
    }
  }
  if (best.Points.empty())
    return false;
  Finder.Track.Clear();
  LevelTrack = best;
  return true;
}

}  // namespace kronvel

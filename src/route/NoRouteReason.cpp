#include "route/NoRouteReason.h"

#include "map/MapEditing.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

bool OnMap(const TMapStore& store, TGridCell cell) {
  return IsMapCell(store.MapKind, cell.X, cell.Y);
}

}  // namespace

TNoRouteReason ExplainNoRoute(TRouteFinder& scratch, const TMapStore& store,
                              const TRouteQuestion& question) {
  if (!OnMap(store, question.Start))
    return nrNoStart;
  if (!OnMap(store, question.Finish))
    return nrNoFinish;
  scratch.TrackLevel = question.Level;
  scratch.BreakFind = 0;
  const auto found = [&](bool passDoors, bool passTraps) {
    return scratch
        .FindTrack(store, question.Start, question.Finish, passDoors, passTraps, scratch.Track,
                   false)
        .Found;
  };
  const bool doors = question.IgnoreDoors;
  const bool traps = !question.AvoidTraps;
  if (found(doors, traps))
    return nrFound;
  if (!traps && found(doors, true))
    return nrThroughTraps;
  if (!doors && found(true, traps))
    return nrThroughDoors;
  if (!traps && !doors && found(true, true))
    return nrThroughTrapsAndDoors;
  return nrUnexplored;
}

std::string NoRouteMessage(TNoRouteReason reason) {
  std::string addition;
  switch (reason) {
    case nrFound:
      return {};
    case nrNoStart:
      addition = LangTextOr("MainForm.NoRouteNoStart", "Не задано начало маршрута");
      break;
    case nrNoFinish:
      addition = LangTextOr("MainForm.NoRouteNoFinish", "Не задан конец маршрута");
      break;
    case nrThroughTraps:
      addition = LangTextOr("MainForm.NoRouteThroughTraps", "Есть путь через ловушки (F9)");
      break;
    case nrThroughDoors:
      addition = LangTextOr("MainForm.NoRouteThroughDoors",
                            "Есть путь через двери, которые не отмечены (F10)");
      break;
    case nrThroughTrapsAndDoors:
      addition = LangTextOr("MainForm.NoRouteThroughTrapsAndDoors",
                            "Есть путь через ловушки и двери, которые не отмечены (F9, F10)");
      break;
    case nrUnexplored:
      addition = LangTextOr("MainForm.NoRouteUnexplored", "Не хватает разведанных клеток");
      break;
  }
  return LangText("str12") + " " + addition;
}

TNothingToExploreReason ExplainNothingToExplore(TRouteFinder& scratch, const TMapStore& store,
                                                const TExploreQuestion& question) {
  scratch.TrackLevel = question.Level;
  scratch.BreakFind = 0;
  // Doors as asked pass only where a step may go; every door passes anywhere.
  const auto found = [&](bool everyDoor, bool passTraps) {
    const bool passDoors = everyDoor || question.IgnoreDoors;
    const TDoorOptions* doors = everyDoor ? nullptr : &question.Doors;
    return scratch
        .FindNearestUnknown(store, question.Start, passDoors, passTraps, scratch.Track, doors)
        .Found;
  };
  return NothingToExploreReasonOf(question.AvoidTraps, question.IgnoreDoors, found);
}

std::string NothingToExploreMessage(TNothingToExploreReason reason) {
  const std::string base = LangTextOr("MainForm.NothingToExplore", "Нечего исследовать");
  std::string addition;
  switch (reason) {
    case exFound:
    case exNothingLeft:
      return base;
    case exBehindTraps:
      addition =
          LangTextOr("MainForm.UnexploredBehindTraps", "Есть неисследованное за ловушками (F9)");
      break;
    case exBehindIgnoredDoors:
      addition =
          LangTextOr("MainForm.UnexploredBehindDoors", "Есть неисследованное за дверями (F10)");
      break;
    case exBehindUncheckedDoors:
      addition = LangTextOr("MainForm.UnexploredBehindUncheckedDoors",
                            "Есть неисследованное за дверями, не отмеченными в «Проходить через»");
      break;
    case exBehindTrapsAndDoors:
      addition = LangTextOr("MainForm.UnexploredBehindTrapsAndDoors",
                            "Есть неисследованное за ловушками и дверями");
      break;
  }
  return base + ". " + addition;
}

}  // namespace kronvel

/*
 * Turns the reasons reported by the route searches into messages for the user. Each function picks
 * an addition by the reason and appends it to a base text, or returns early when there is nothing
 * to add. The additions are read with LangTextOr, so a language file without the key still gives
 * the text written here.
 */
#include "app/RouteTexts.h"

#include "settings/LanguageFiles.h"

namespace kronvel {

std::string RouteNotFoundText() {
  return LangText("str12");
}

std::string NoRouteMessage(TNoRouteReason reason) {
  std::string addition;
  switch (reason) {
    // A found route needs no box, and the empty string tells the caller so.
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
  // A reason without a case above would leave the addition empty and show the base text with a
  // trailing space, so a new reason needs its own case.
  return RouteNotFoundText() + " " + addition;
}

std::string NothingToExploreMessage(TNothingToExploreReason reason) {
  const std::string base = LangTextOr("MainForm.NothingToExplore", "Нечего исследовать");
  std::string addition;
  switch (reason) {
    // Neither of these has advice to give, so the base text stands alone, without a full stop.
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
  // With the built-in texts exBehindTraps gives "Нечего исследовать. Есть неисследованное за
  // ловушками (F9)". The full stop is added here, so the base text must not bring its own.
  return base + ". " + addition;
}

std::string LevelNoRouteMessage(const TLevelNoRouteReason& reason) {
  std::string addition;
  switch (reason.Reason) {
    case lnFound:
      return {};
    case lnNoStart:
      // The texts for a missing start, a missing finish and unexplored cells use the same keys as
      // in NoRouteMessage; the text written here should stay the same in both places.
      addition = LangTextOr("MainForm.NoRouteNoStart", "Не задано начало маршрута");
      break;
    case lnNoFinish:
      addition = LangTextOr("MainForm.NoRouteNoFinish", "Не задан конец маршрута");
      break;
    case lnNoExit:
      addition = LangTextOr("MainForm.NoRouteNoExit", "нет известного выхода");
      break;
    case lnBehindTraps:
      addition = LangTextOr("MainForm.NoRouteFinishBehindTrap", "финиш за ловушкой (F9)");
      break;
    case lnBehindDoors:
      addition = LangTextOr("MainForm.NoRouteFinishBehindDoor",
                            "финиш за дверью, которую нельзя проходить (F10)");
      break;
    case lnBehindTrapsAndDoors:
      addition = LangTextOr("MainForm.NoRouteFinishBehindTrapAndDoor",
                            "финиш за ловушкой и дверью, которую нельзя проходить (F9, F10)");
      break;
    case lnNoStair:
      addition =
          LangTextOr("MainForm.NoRouteNoStair", "нет известной лестницы с уровня %1 на уровень %2");
      // Each placeholder is looked for by itself, so a translation may swap the two or leave one
      // out. Only its first occurrence is replaced. From level 2 to level 3 the built-in text ends
      // "с уровня 2 на уровень 3".
      if (const auto at = addition.find("%1"); at != std::string::npos)
        addition.replace(at, 2, std::to_string(reason.FromLevel));
      if (const auto at = addition.find("%2"); at != std::string::npos)
        addition.replace(at, 2, std::to_string(reason.ToLevel));
      break;
    case lnUnexplored:
      addition = LangTextOr("MainForm.NoRouteUnexplored", "Не хватает разведанных клеток");
      break;
  }
  return RouteNotFoundText() + " " + addition;
}

}  // namespace kronvel

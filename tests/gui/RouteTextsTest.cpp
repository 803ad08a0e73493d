/*
 * Pins the wording shown when exploring or a route search comes up empty: a base text, then the
 * reason nothing was found. The first three tests set or clear the table behind LangTable() by
 * hand and compare with literal strings; the last one loads each shipped language and builds the
 * expected message from the file's own entries. That table outlives a single test, so each test
 * sets or clears it before asking for a message, and a test that fills it empties it again.
 */
#include "app/RouteTexts.h"

#include <gtest/gtest.h>

#include "ShippedLanguage.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

TEST(NothingToExploreMessageTest, MessageSaysWhatWouldFindOne) {
  // With no entries the messages fall back on texts built into the program, the Russian ones
  // below.
  LangTable().clear();
  EXPECT_EQ(NothingToExploreMessage(exNothingLeft), "Нечего исследовать");
  EXPECT_EQ(NothingToExploreMessage(exBehindTraps),
            "Нечего исследовать. Есть неисследованное за ловушками (F9)");
  EXPECT_EQ(NothingToExploreMessage(exBehindUncheckedDoors),
            "Нечего исследовать. Есть неисследованное за дверями, не отмеченными в «Проходить "
            "через»");
}

TEST(NoRouteMessageTest, BaseTextThenWhatWouldFindOne) {
  LangTable() = {{"STR12", "Путь не найден!"}};
  EXPECT_EQ(RouteNotFoundText(), "Путь не найден!");
  // The table holds STR12 alone here, so the words after the base text are the built-in ones.
  EXPECT_EQ(NoRouteMessage(nrThroughTraps), "Путь не найден! Есть путь через ловушки (F9)");
  EXPECT_EQ(NoRouteMessage(nrThroughDoors),
            "Путь не найден! Есть путь через двери, которые не отмечены (F10)");
  EXPECT_EQ(NoRouteMessage(nrUnexplored), "Путь не найден! Не хватает разведанных клеток");
  // A found route gives an empty string, not the base text alone.
  EXPECT_EQ(NoRouteMessage(nrFound), "");
  LangTable().clear();
}

TEST(LevelNoRouteMessageTest, BaseTextThenWhatIsMissing) {
  LangTable() = {{"STR12", "Путь не найден!"}};
  EXPECT_EQ(LevelNoRouteMessage({lnNoStair, 3, 4}),
            "Путь не найден! нет известной лестницы с уровня 3 на уровень 4");
  EXPECT_EQ(LevelNoRouteMessage({lnBehindTraps}), "Путь не найден! финиш за ловушкой (F9)");
  // Table keys are in upper case, as TShippedLanguage stores them too. %1 takes the first level
  // and %2 the second, so {lnNoStair, 2, 1} reads "from level 2 to level 1".
  LangTable() = {{"STR12", "No route!"},
                 {"MAINFORM.NOROUTENOSTAIR", "no known stair from level %1 to level %2"}};
  EXPECT_EQ(LevelNoRouteMessage({lnNoStair, 2, 1}),
            "No route! no known stair from level 2 to level 1");
  EXPECT_EQ(LevelNoRouteMessage({lnFound}), "");
  LangTable().clear();
}

// Every reason a search reports has its key, and both shipped languages
// carry it: the box shows the language's own text, never a designed one.
TEST(RouteTextsInBothLanguages, EveryReasonHasItsKey) {
  const struct {
    TNoRouteReason Reason;
    const char* Key;
  } noRoute[] = {
      {nrNoStart, "MainForm.NoRouteNoStart"},
      {nrNoFinish, "MainForm.NoRouteNoFinish"},
      {nrThroughTraps, "MainForm.NoRouteThroughTraps"},
      {nrThroughDoors, "MainForm.NoRouteThroughDoors"},
      {nrThroughTrapsAndDoors, "MainForm.NoRouteThroughTrapsAndDoors"},
      {nrUnexplored, "MainForm.NoRouteUnexplored"},
  };
  const struct {
    TNothingToExploreReason Reason;
    const char* Key;  // nothing: the base text alone
  } nothingToExplore[] = {
      {exFound, nullptr},
      {exNothingLeft, nullptr},
      {exBehindTraps, "MainForm.UnexploredBehindTraps"},
      {exBehindIgnoredDoors, "MainForm.UnexploredBehindDoors"},
      {exBehindUncheckedDoors, "MainForm.UnexploredBehindUncheckedDoors"},
      {exBehindTrapsAndDoors, "MainForm.UnexploredBehindTrapsAndDoors"},
  };
  const struct {
    TLevelNoRoute Reason;
    const char* Key;
  } levelNoRoute[] = {
      {lnNoStart, "MainForm.NoRouteNoStart"},
      {lnNoFinish, "MainForm.NoRouteNoFinish"},
      {lnNoExit, "MainForm.NoRouteNoExit"},
      {lnBehindTraps, "MainForm.NoRouteFinishBehindTrap"},
      {lnBehindDoors, "MainForm.NoRouteFinishBehindDoor"},
      {lnBehindTrapsAndDoors, "MainForm.NoRouteFinishBehindTrapAndDoor"},
      {lnUnexplored, "MainForm.NoRouteUnexplored"},
  };
  for (const char* file : test::kShippedLanguageFiles) {
    SCOPED_TRACE(file);
    // The destructor empties the table, so the messages have to be asked for while this object
    // lives, within one pass of the loop.
    const test::TShippedLanguage language(file);
    const std::string notFound = language.Text("str12");
    EXPECT_EQ(RouteNotFoundText(), notFound);
    for (const auto& row : noRoute)
      EXPECT_EQ(NoRouteMessage(row.Reason), notFound + " " + language.Text(row.Key)) << row.Key;
    const std::string nothing = language.Text("MainForm.NothingToExplore");
    for (const auto& row : nothingToExplore) {
      // The reason follows ". " here, while the route messages join theirs with a space alone.
      EXPECT_EQ(NothingToExploreMessage(row.Reason),
                row.Key == nullptr ? nothing : nothing + ". " + language.Text(row.Key))
          << int{row.Reason};
    }
    for (const auto& row : levelNoRoute) {
      EXPECT_EQ(LevelNoRouteMessage({row.Reason}), notFound + " " + language.Text(row.Key))
          << row.Key;
    }
    // The expected text is filled in by hand. A language text without one of the placeholders
    // makes find return npos and replace throw, which fails the test.
    std::string stair = language.Text("MainForm.NoRouteNoStair");
    stair.replace(stair.find("%1"), 2, "3");
    stair.replace(stair.find("%2"), 2, "4");
    EXPECT_EQ(LevelNoRouteMessage({lnNoStair, 3, 4}), notFound + " " + stair);
    EXPECT_EQ(NoRouteMessage(nrFound), "");
    EXPECT_EQ(LevelNoRouteMessage({lnFound}), "");
  }
}

}  // namespace
}  // namespace kronvel

/*
 * Renders pages of a generated world and reads them back with the page scanner, so that what a
 * player would see is compared with the world's own data. One world with a fixed seed serves the
 * whole suite. ViewAt makes the view of a player standing in a cell, and PageAt turns it into the
 * page most tests scan. Tests that need another nick, message, loot or an outside player change
 * the view first.
 */
#include <gtest/gtest.h>

#include "PageScan.h"
#include "demogame/DemoPages.h"
#include "demogame/TDemoWorld.h"

namespace kronvel::demogame {
namespace {

using test::ReadShownCell;

class DemoPagesTest : public ::testing::Test {
 protected:
  // Generated once for the suite; release hands ownership to the raw pointer, which
  // TearDownTestSuite deletes.
  static void SetUpTestSuite() { World = TDemoWorld::Generate(21).release(); }
  static void TearDownTestSuite() { delete World; }

  // Loot and mobs are taken from the world for the same cell, so the page and the world can be
  // compared. The other values are fixed, and the stamina of 87 is expected again below.
  static TPlayerView ViewAt(const TCellPlace& place) {
    TPlayerView view;
    view.Nick = "Гость";
    view.Place = place;
    view.Stamina = 87;
    view.Loot = World->LootAt(place);
    view.Mobs = World->MobsAt(place);
    return view;
  }

  static std::string PageAt(const TCellPlace& place) { return NoCombatPage(*World, ViewAt(place)); }

  static TDemoWorld* World;
};
TDemoWorld* DemoPagesTest::World = nullptr;

TEST(DemoPositionTest, LevelThenColumnAndRow) {
  // The map kind and the second number do not appear in the text: only level 3, column 12 and row
  // 7 do.
  EXPECT_EQ(PositionText({mkLabyrinth, 0, 3, 12, 7}), "Ур3 (12, 7)");
  EXPECT_EQ(PositionText({mkForest, 2, 0, 100, 1}), "Ур0 (100, 1)");
}

// Read by the rules of the page vocabulary, every page of whole maps of the
// three kinds shows exactly the cell of the truth: sides, ways, exit, trap
// picture and castle flag, at the right position.
TEST_F(DemoPagesTest, EveryPageShowsItsCellOfTheTruth) {
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const int size = TMapStore::MapSize(kind);
    // Levels count from 0, while columns and rows count from 1.
    for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
      for (int x = 1; x <= size; ++x) {
        for (int y = 1; y <= size; ++y) {
          const TCellPlace place{kind, 1, level, x, y};
          const auto shown = ReadShownCell(PageAt(place), kind);
          // Asserts rather than expects, so the first wrong cell ends the test instead of flooding
          // the log with one failure per cell.
          ASSERT_TRUE(shown);
          ASSERT_EQ(shown->Level, level);
          ASSERT_EQ(shown->X, x);
          ASSERT_EQ(shown->Y, y);
          ASSERT_EQ(shown->Cell, World->CellAt(place))
              << "kind " << kind << " at " << level << " " << x << " " << y;
        }
      }
    }
  }
}

// The top side of a cell, for each kind of side: its picture, and a move
// link only where the player can pass.
TEST_F(DemoPagesTest, SidesShowTheirPictureAndALinkWhenPassable) {
  struct TCase {
    TWallKind Side;
    const char* Picture;
  };
  const TCase cases[] = {{wkPassage, "/img/go1.gif"},      {wkWall, "/img/wall.gif"},
                         {wkRedDoor, "/img/go2.gif"},      {wkGreenDoor, "/img/go3.gif"},
                         {wkBlueDoor, "/img/go4.gif"},     {wkWhiteDoor, "/img/go5.gif"},
                         {wkIronDoor, "/img/go6.gif"},     {wkGoldDoor, "/img/go7.gif"},
                         {wkSimpleDoor, "/img/go10_s.gif"}};
  for (const TCase& c : cases) {
    // Takes the first cell of the level whose top side is of the wanted kind. Rows start at 2, so
    // the map's upper edge is never the example.
    std::optional<TCellPlace> place;
    for (int x = 1; x <= 30 && !place; ++x) {
      for (int y = 2; y <= 30 && !place; ++y) {
        const TCellPlace candidate{mkLabyrinth, 0, 0, x, y};
        if (World->CellAt(candidate).Top == c.Side)
          place = candidate;
      }
    }
    // The generated level must hold every kind of side somewhere in the range searched; another
    // seed could fail here without any fault in the pages.
    ASSERT_TRUE(place) << c.Picture;
    const auto top = test::DivisionMarkup(PageAt(*place), "d1");
    ASSERT_TRUE(top);
    EXPECT_NE(top->find(c.Picture), std::string::npos) << *top;
    // Direction 3 is up, the same digit the page scanner expects for the top side.
    const bool linked = top->find("<a onclick=javascript:goTo(3)>") != std::string::npos;
    EXPECT_EQ(linked, IsPassable(c.Side)) << *top;
  }
}

TEST_F(DemoPagesTest, DivisionsShowStaminaLootAndMobs) {
  // The entrance must hold at least one piece of loot and one mob, since front() is called on both
  // lists below. The exact text of the loot division also requires that there is just one piece.
  const TCellPlace entrance = World->Entrance(mkLabyrinth, 0);
  const std::string page = PageAt(entrance);
  EXPECT_EQ(test::RenderedText(test::DivisionMarkup(page, "hru").value_or("")),
            "Выносливость: 87%");
  const int loot = World->LootAt(entrance).front();
  const std::string picks = test::DivisionMarkup(page, "picks").value_or("");
  EXPECT_EQ(test::RenderedText(picks),
            "Здесь лежит:\n" + World->Loot()[static_cast<std::size_t>(loot)].Text);
  // The world counts loot from 0, the page from 1: index 0 is picked up with pickUp(1).
  EXPECT_NE(picks.find("onclick=javascript:pickUp(" + std::to_string(loot + 1) + ")"),
            std::string::npos);
  // The player's own nick comes first, then the mobs in the order MobsAt gives them.
  std::string lines = "В клетке:\nГость";
  for (int mob : World->MobsAt(entrance)) {
    lines += "\n" + World->Mobs()[static_cast<std::size_t>(mob)].Name;
  }
  const std::string players = test::DivisionMarkup(page, "plrs").value_or("");
  EXPECT_EQ(test::RenderedText(players), lines);
  const int firstMob = World->MobsAt(entrance).front();
  // Mobs are addressed by negative numbers counted from 1, so index 0 is attacked with -1.
  EXPECT_NE(players.find("onclick=javascript:attackPlayer(-" + std::to_string(firstMob + 1) + ")"),
            std::string::npos);
  // A cell with nothing in it keeps an empty loot division.
  TPlayerView empty = ViewAt(entrance);
  empty.Loot.clear();
  // Compared as an optional: an empty string means the division is there, while a page without it
  // would give no value and fail.
  EXPECT_EQ(test::DivisionMarkup(NoCombatPage(*World, empty), "picks"), "");
}

TEST_F(DemoPagesTest, TextsFromPlayersAreEscaped) {
  TPlayerView view = ViewAt(World->Entrance(mkLabyrinth, 0));
  view.Nick = "<script>x</script>";
  view.Message = "a&b";
  const std::string page = NoCombatPage(*World, view);
  // Looking for the raw tag alone would also pass if the nick were dropped, so the escaped form is
  // required as well.
  EXPECT_EQ(page.find("<script>x"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;x"), std::string::npos);
  EXPECT_NE(page.find("<div id=msg>a&amp;b</div>"), std::string::npos);
}

// Out of the maps the surroundings page is no labyrinth page: no tables, and
// the frame that announces it has no "maze_ref" in its address.
TEST_F(DemoPagesTest, TheTownIsNoMazePage) {
  TPlayerView view = ViewAt(World->Entrance(mkLabyrinth, 0));
  // The place stays that of the entrance, so the flag alone must switch the page to the town.
  view.Outside = true;
  const std::string page = NoCombatPage(*World, view);
  EXPECT_EQ(page.find("<table"), std::string::npos);
  // The closing quote is left out, so the address may go on with a query.
  EXPECT_NE(page.find("var GameRef='/town_ref.php"), std::string::npos);
  EXPECT_NE(page.find("onclick=javascript:enter(1,3)"), std::string::npos);
  const auto frames = test::Frames(LocFrameset(view));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].Source.find("maze_ref"), std::string::npos);
}

}  // namespace
}  // namespace kronvel::demogame

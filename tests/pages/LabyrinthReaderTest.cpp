/*
 * Feeds small hand-built page snapshots to ReadLabyrinthPage and checks what a read leaves behind:
 * position, level, stamina and cell marks in the store, raw cell markup in GridList, side results
 * in Effects, and the returned error. The fixture empties GridList and Effects before a read but
 * keeps Store, so stored values carry over from one read to the next inside a test. Tests that
 * need a clean start replace Store, and some plant a telltale value first to prove that the read
 * changed it or left it alone.
 */
#include <gtest/gtest.h>

#include "PageBuilder.h"
#include "pages/PageReader.h"
#include "pages/PageText.h"

namespace kronvel {
namespace {

using testing::Division;
using testing::Frame;
using testing::LabFrameset;
using testing::NoCombat;

class LabyrinthReader : public ::testing::Test {
 protected:
  // Runs one read with an empty list and blank effects, so both hold just what this page produced.
  // The door is built here, not kept in the fixture, because tests replace Store between reads and
  // the door has to work on the current one.
  std::optional<TPageError> Read(const TPageDocument& top) {
    GridList.clear();
    Effects = {};
    TStoreDoor door(*Store);
    TPageReading reading{door, MobList, GridList, Effects};
    return ReadLabyrinthPage(reading, top);
  }
  // Copies the texts out of the store, so a result does not follow later reads and has to be
  // fetched again after each one. Mob is a pointer, so the cell asked for must have a mob text.
  TLutMob Texts(int level, int x, int y) {
    const TCellTexts texts = Store->LutAt(level, x, y);
    return {texts.Loot, *texts.Mob};
  }

  std::unique_ptr<TMapStore> Store = testing::FreshStore();
  // Decides which lines of the "plrs" division are mobs: "Игрок" is not listed here, so the reader
  // leaves it out of the mob text.
  TMobList MobList{{"Скелет", "Гоблин", "Орк"}};
  std::vector<std::string> GridList;
  TPageReadEffects Effects;
};

TEST_F(LabyrinthReader, PositionTextShapes) {
  struct TCase {
    const char* Text;
    bool Read;
    int Level, X, Y;
    const char* Error;  // the part of the conversion error's message, or null
  };
  // The parts are stored one by one, level first, then x, then y, and a failure keeps what came
  // before it. "Ур2 (12, 7" lacks the closing bracket, so level 2 and x 12 stay while y remains
  // -1. Text without a usable level changes nothing and is no error, while a bad coordinate after
  // a good level is a conversion error.
  const TCase cases[] = {
      {"Ур3 (12, 7)", true, 3, 12, 7, nullptr},
      {"  xy5 Лабиринт (1,30) ", true, 5, 1, 30, nullptr},
      {"ab-1 (4, 4)", true, -1, 4, 4, nullptr},
      {"Ур3(12, 7)", false, 0, -1, -1, nullptr},  // no blank after the level
      {"Ур3", false, 0, -1, -1, nullptr},
      {"УрX (12, 7)", false, 0, -1, -1, nullptr},  // no level: not read, no error
      {"Ур2 (12 , 7)", false, 2, -1, -1, "x coordinate \"12 \""},
      {"Ур2 (a, 7)", false, 2, -1, -1, "x coordinate \"a\""},
      {"Ур2 (12, 7", false, 2, 12, -1, "y coordinate \"\""},
      {"Ур2 12 7", false, 2, -1, -1, "x coordinate \"\""},
  };
  for (const TCase& c : cases) {
    Store = testing::FreshStore();
    // Cleared by hand so that a 1 afterwards can only come from this read.
    Store->PositionKnown = 0;
    const auto error = Read(LabFrameset(NoCombat(c.Text, testing::OpenSlots())));
    EXPECT_EQ(Store->PlayerLevel, c.Level) << c.Text;
    EXPECT_EQ(Store->PlayerX, c.X) << c.Text;
    EXPECT_EQ(Store->PlayerY, c.Y) << c.Text;
    EXPECT_EQ(Store->PositionKnown, c.Read ? 1 : 0) << c.Text;
    // A full read gives 12 entries: the position text, two heading cells and nine slots. When the
    // position cannot be read, the list stops after its first entry, the trimmed position text.
    EXPECT_EQ(GridList.size(), c.Read ? 12u : 1u) << c.Text;
    EXPECT_EQ(GridList.at(0), TrimBlanks(c.Text)) << c.Text;
    if (c.Error == nullptr) {
      EXPECT_FALSE(error) << c.Text;
    } else {
      ASSERT_TRUE(error) << c.Text;
      EXPECT_EQ(error->Kind, peConversion);
      EXPECT_NE(error->Message.find(c.Error), std::string::npos) << error->Message;
    }
  }
}

TEST_F(LabyrinthReader, GridListOrder) {
  TPageDocument page = NoCombat("Ур1 (2, 3)", testing::OpenSlots());
  page.Tables.push_back(testing::PositionTable("ignored"));  // tables after the second are not read
  // Only an id made of a small "d" and one digit joins the list, in page order, giving 12 + 3 = 15
  // entries. "d:" and "d/" probe the limits of the digit test, since these characters stand right
  // after "9" and right before "0" in ASCII.
  page.Divs = {Division("d3", "three"), Division("hru", "Выносливость: 50%"),
               Division("d10", "x"),    Division("D1", "x"),
               Division("d0", "zero"),  Division("d9", "nine"),
               Division("d:", "x"),     Division("d/", "x")};
  EXPECT_FALSE(Read(LabFrameset(page)));
  ASSERT_EQ(GridList.size(), 15u);
  EXPECT_EQ(GridList[0], "Ур1 (2, 3)");
  EXPECT_EQ(GridList[1], "<th>a</th>");
  // Slot n sits at index n + 3, behind the position text and the two heading cells.
  EXPECT_EQ(GridList[3], "");                // slot 0
  EXPECT_EQ(GridList[4], testing::Link(3));  // slot 1, the top
  EXPECT_EQ(GridList[12], "<div id=d3>three</div>");
  EXPECT_EQ(GridList[13], "<div id=d0>zero</div>");
  EXPECT_EQ(GridList[14], "<div id=d9>nine</div>");
  EXPECT_EQ(Store->Stamina, 50);
}

TEST_F(LabyrinthReader, FrameSearch) {
  // The chat frame is skipped even when it holds a readable page.
  std::vector<TPageDocument> chatFrames = {Frame("http://game/maze_ref.php", "g"),
                                           NoCombat("Ур7 (1, 1)", testing::OpenSlots())};
  TPageDocument top = LabFrameset(NoCombat("Ур3 (12, 7)", testing::OpenSlots()));
  // If the search entered the chat, level 7 would be stored here instead of 3.
  top.Frames[0] = Frame("http://game/chmain.php", "chat", chatFrames);
  EXPECT_FALSE(Read(top));
  EXPECT_EQ(Store->PlayerLevel, 3);
  EXPECT_EQ(Store->InMaze, 1);

  // maze_ref after the frame that was read is never seen.
  TPageDocument late = LabFrameset(NoCombat("Ур4 (2, 2)", testing::OpenSlots()));
  std::swap(late.Frames[1].Frames[0], late.Frames[1].Frames[1]);
  EXPECT_FALSE(Read(late));
  // The store still held 1 from the read above, so the 0 shows that a read resets InMaze before it
  // looks for a maze page.
  EXPECT_EQ(Store->InMaze, 0);
  EXPECT_EQ(Store->PlayerLevel, 4);

  // Frames that show info or lack "no_combat.php" are passed over; a frame
  // that is not read (one table only) lets the search go on.
  TPageDocument info = NoCombat("Ур5 (9, 9)", testing::OpenSlots());
  info.Url = "http://game/no_combat.php?show_info=1";
  TPageDocument other = NoCombat("Ур5 (8, 8)", testing::OpenSlots());
  other.Url = "http://game/combat.php";
  TPageDocument half = NoCombat("Ур6 (7, 7)", testing::OpenSlots());
  // With its second table gone, this frame still puts its position text into the list before it is
  // given up, which is what the size check below guards against.
  half.Tables.pop_back();
  TPageDocument many = Frame("http://game/main.php", "",
                             {Frame("http://game/a.php", "a", {info, other, half}),
                              LabFrameset(NoCombat("Ур2 (5, 6)", testing::OpenSlots())).Frames[1]});
  EXPECT_FALSE(Read(many));
  EXPECT_EQ(Store->PlayerLevel, 2);
  EXPECT_EQ(Store->PlayerX, 5);
  // What the half-read frame left in the list is not taken for the neighbourhood.
  ASSERT_EQ(GridList.size(), 12u);
  EXPECT_EQ(GridList[0], "Ур2 (5, 6)");
  // The maze page sits in the second branch, after the frames that were passed over, so the search
  // went on through the whole tree.
  EXPECT_EQ(Store->InMaze, 1);
}

TEST_F(LabyrinthReader, NoReadableFrameLeavesThePositionAlone) {
  // Set beforehand, so that the 0 below has to come from the read.
  Store->InMaze = 1;
  TPageDocument top = LabFrameset(NoCombat("Ур3 (12, 7)", testing::OpenSlots()), false);
  top.Frames[1].Frames[1].Url = "http://game/town.php";
  EXPECT_FALSE(Read(top));
  EXPECT_EQ(Store->InMaze, 0);
  EXPECT_EQ(Store->PlayerX, -1);
  EXPECT_TRUE(GridList.empty());
}

TEST_F(LabyrinthReader, UnreadableDocumentsAreAutomationErrors) {
  TPageDocument top = LabFrameset(NoCombat("Ур3 (12, 7)", testing::OpenSlots()));
  top.Frames[1].Frames[1].Error = "access denied";
  auto error = Read(top);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, peAutomation);
  EXPECT_NE(error->Message.find("access denied"), std::string::npos);
  EXPECT_EQ(Store->InMaze, 1);  // game_ref was seen before

  TPageDocument noCell = LabFrameset(NoCombat("Ур3 (12, 7)", testing::OpenSlots()));
  // Unlike a missing table, which merely lets the search go on, a missing position cell in a table
  // that exists is an error.
  noCell.Frames[1].Frames[1].Tables[0].Rows[0].Cells.pop_back();
  error = Read(noCell);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, peAutomation);
}

TEST_F(LabyrinthReader, TitleImageTrapsInTableOrderAndCastleFlags) {
  struct TCase {
    TMapKind Kind;
    const char* Src;
    std::uint8_t Trap, TrapKind, Flag;
  };
  // The file names are tried in a fixed order, not by where they stand in the address: the fourth
  // row holds two trap names and gets kind 0 from trap_00.jpg. Trap and flag are found
  // independently, so one address can set both in a castle. The default flag picture counts in
  // castles only, and a forest gets no mark from a trap picture.
  const TCase cases[] = {
      {mkLabyrinth, "/img/trap_ally_01.jpg", 1, 3, 0},
      {mkLabyrinth, "/img/trap_01.jpg", 1, 1, 0},
      {mkLabyrinth, "/img/trap_ally_00.jpg", 1, 2, 0},
      {mkLabyrinth, "/img/trap_00.jpg?trap_ally_01.jpg", 1, 0, 0},
      {mkLabyrinth, "/img/flags/default.gif", 0, 0, 0},
      {mkCastle, "/img/flags/default.gif", 0, 0, 1},
      {mkCastle, "/img/trap_01.jpg/flags/default.gif", 1, 1, 1},
      {mkCastle, "/img/Trap_01.jpg", 0, 0, 0},
      {mkForest, "/img/trap_01.jpg", 0, 255, 0},
  };
  for (const TCase& c : cases) {
    Store = testing::FreshStore(c.Kind);
    TPageDocument page = NoCombat("Ур1 (2, 3)", testing::OpenSlots());
    // The logo carries a trap picture too; were it read, the rows expecting Trap 0 would fail.
    // Only the image named "title_img" counts.
    page.Images = {{"logo", "/img/trap_00.jpg"}, {"title_img", c.Src}};
    EXPECT_FALSE(Read(LabFrameset(page)));
    TMapCell expected = TMapStore::BlankCell(c.Kind, 2, 3);
    expected.Trap = c.Trap;
    expected.TrapKind = c.TrapKind;
    expected.Flag = c.Flag;
    EXPECT_EQ(Store->CellAt(1, 2, 3), expected) << c.Src;  // only these bytes
    // Marking a trap or flag is not a visit; that is recorded when PageUpdate writes the cell.
    EXPECT_EQ(Store->VisitAt(1, 2, 3), 0);
  }
}

TEST_F(LabyrinthReader, LootStaminaAndMobs) {
  TPageDocument page = NoCombat("Ур1 (2, 3)", testing::OpenSlots());
  page.Divs = {
      Division("hru", "Выносливость: 97% (восст.)"),
      Division("picks", "Лут:\r\n (3) Кристалл \r\nещё",
               "<div id=picks><a onclick=javascript:pickUp(5,70)>(3) Кристалл</a> "
               "<a onclick=javascript:pickUp(6)></div>"),
      Division("plrs", " \r\nЗдесь:\r\n Скелет \r\nИгрок\r\nГоблин\r\nСкелет\r\n",
               "<a onclick=javascript:attackPlayer(-7)>Скелет</a><a "
               "onclick=javascript:attackPlayer(-8)>"),
  };
  EXPECT_FALSE(Read(LabFrameset(page)));
  EXPECT_EQ(Store->Stamina, 97);
  EXPECT_EQ(Effects.StaminaPanel, 97);
  TLutMob texts = Texts(1, 2, 3);
  // The heading line is dropped and only the outer ends are trimmed, so the blank before the inner
  // line break stays. Of the two pickUp calls, the first is kept.
  EXPECT_EQ(texts.Loot.Text, "(3) Кристалл \r\nещё");
  EXPECT_EQ(texts.Loot.Script, "pickUp(5,70)");
  // Lines are trimmed, matched against MobList and joined in page order, each closed by a carriage
  // return. Duplicates stay, so two mobs of one name give two lines.
  EXPECT_EQ(texts.Mob.Text, "Скелет\rГоблин\rСкелет\r");
  EXPECT_EQ(texts.Mob.Script, "attackPlayer(-7)");

  // One line of loot is stored whole; no call keeps the script; the
  // heading alone clears both mob texts.
  page.Divs = {Division("picks", "  Перо  "), Division("plrs", "Здесь:\r\n")};
  EXPECT_FALSE(Read(LabFrameset(page)));
  texts = Texts(1, 2, 3);
  EXPECT_EQ(texts.Loot.Text, "Перо");
  EXPECT_EQ(texts.Loot.Script, "pickUp(5,70)");
  EXPECT_EQ(texts.Mob.Text, "");
  EXPECT_EQ(texts.Mob.Script, "");
  EXPECT_FALSE(Effects.StaminaPanel);

  // Other players alone leave an empty mob text but keep the call.
  page.Divs = {Division("plrs", "Здесь:\r\nИгрок", "<a onclick=javascript:attackPlayer(-9)>")};
  EXPECT_FALSE(Read(LabFrameset(page)));
  EXPECT_EQ(Texts(1, 2, 3).Mob.Text, "");
  EXPECT_EQ(Texts(1, 2, 3).Mob.Script, "attackPlayer(-9)");

  // A call that never closes is no call: nothing to run.
  page.Divs = {Division("picks", "Перо", "<a onclick=javascript:pickUp(5>Перо</a>")};
  EXPECT_FALSE(Read(LabFrameset(page)));
  EXPECT_EQ(Texts(1, 2, 3).Loot.Script, "");
}

TEST_F(LabyrinthReader, StaminaShapes) {
  struct TCase {
    const char* Text;
    std::optional<int> Value;
  };
  // The number is the word that ends at the first percent sign, or at the end of the text if there
  // is none. "x 5% из 100%" therefore gives 5, while "97 %" has a blank before the sign, leaves an
  // empty word and fails.
  const TCase cases[] = {{"Выносливость: 97%", 97}, {"120", 120},
                         {"x 5% из 100%", 5},       {"Выносливость: 97 %", {}},
                         {"Выносливость: %", {}},   {"a b%", {}}};
  for (const TCase& c : cases) {
    // A value that no case expects, so a failed conversion is seen to leave the old stamina in
    // place.
    Store->Stamina = 100;
    TPageDocument page = NoCombat("Ур1 (2, 3)", testing::OpenSlots());
    page.Divs = {Division("hru", c.Text), Division("picks", "Перо")};
    const auto error = Read(LabFrameset(page));
    EXPECT_EQ(Store->Stamina, c.Value.value_or(100)) << c.Text;
    EXPECT_EQ(error.has_value(), !c.Value) << c.Text;
    // The divisions after a broken stamina are not read.
    EXPECT_EQ(Texts(1, 2, 3).Loot.Text, c.Value ? "Перо" : "") << c.Text;
    // The store is shared by all the cases; without this, loot from a good case would still be
    // there when a broken one expects none.
    Store->LutAt(1, 2, 3).Loot.Text.clear();
  }
}

TEST_F(LabyrinthReader, TextsAndMarksNeedThePlayersCellInBounds) {
  // Column 31 can be addressed in the store but lies outside the bounds for a player's cell. The
  // position is still recorded, while loot and trap mark are dropped.
  TPageDocument page = NoCombat("Ур1 (31, 3)", testing::OpenSlots());
  page.Divs = {Division("picks", "Перо"), Division("plrs", "Здесь:\r\nСкелет")};
  page.Images = {{"title_img", "/img/trap_00.jpg"}};
  const TMapCell before = Store->CellAt(1, 31, 3);
  EXPECT_FALSE(Read(LabFrameset(page)));
  EXPECT_EQ(Store->PlayerX, 31);
  EXPECT_EQ(Store->CellAt(1, 31, 3), before);
  EXPECT_EQ(Store->LutAt(1, 31, 3).Loot.Text, "");
}

TEST_F(LabyrinthReader, TheShownLevelFollowsAChangeOfLevelOnly) {
  EXPECT_FALSE(Read(LabFrameset(NoCombat("Ур3 (1, 1)", testing::OpenSlots()))));
  EXPECT_TRUE(Effects.ShownLevelChanged);
  Store->ShownLevel = 7;  // the user looks elsewhere
  EXPECT_FALSE(Read(LabFrameset(NoCombat("Ур3 (1, 2)", testing::OpenSlots()))));
  // The page's level is compared with that of the last page, not with ShownLevel. Comparing 3 with
  // the shown 7 would pull the user back on each read.
  EXPECT_EQ(Store->ShownLevel, 7);
  EXPECT_FALSE(Effects.ShownLevelChanged);
  EXPECT_FALSE(Read(LabFrameset(NoCombat("Ур4 (1, 2)", testing::OpenSlots()))));
  EXPECT_EQ(Store->ShownLevel, 4);
  EXPECT_EQ(Store->LastPageLevel, 4);
}

}  // namespace
}  // namespace kronvel

/*
 * Covers two small lists: the tally of collected loot, built from texts such as "(3) Кристалл",
 * and the mob names loaded from a file. The loot tests feed texts to AddCollectedLoot and compare
 * the entries; the mob tests write or locate a file, load it and look names up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "pages/CollectedLoot.h"
#include "pages/MobList.h"

namespace kronvel {
namespace {

TEST(CollectedLoot, TalliesByNameInOrderOfFirstAppearance) {
  TGettingLut lut;
  EXPECT_TRUE(AddCollectedLoot(lut, "(3) Кристалл"));
  EXPECT_TRUE(AddCollectedLoot(lut, "(1) Руда"));
  EXPECT_TRUE(AddCollectedLoot(lut, "(3) Кристалл"));
  // Blanks around the amount and the name are dropped, so this adds to the same entry: 3 + 3 + 2 =
  // 8.
  EXPECT_TRUE(AddCollectedLoot(lut, "( 2 )Кристалл "));
  EXPECT_TRUE(AddCollectedLoot(lut, "(3) кристалл"));  // names are case-sensitive
  EXPECT_EQ(lut.Items, (std::vector<TGLut>{{"Кристалл", 8}, {"Руда", 1}, {"кристалл", 3}}));
  ClearCollectedLoot(lut);
  EXPECT_EQ(lut.Count(), 0);
}

TEST(CollectedLoot, Amounts) {
  struct TCase {
    const char* Text;
    bool Added;
    TGLut Entry;
  };
  // A text is refused if it has no name or names this chest. An amount that is missing or not a
  // number is stored as -1. "Ж" takes two bytes in UTF-8, so that case shows that a whole
  // character is skipped, not one byte.
  const TCase cases[] = {
      {"", false, {}},
      {"(2) Сундук с золотом", false, {}},
      {"(2) ", false, {}},
      {"  Перо феникса ", true, {"Перо феникса", -1}},  // no ")": the whole text, -1
      {"(много) Перо", true, {"Перо", -1}},
      {")Перо", true, {"Перо", -1}},
      {"Ж12) Перо", true, {"Перо", 12}},  // the first character is skipped, whatever it is
      {"(-4) Перо", true, {"Перо", -4}},
  };
  for (const TCase& c : cases) {
    TGettingLut lut;
    EXPECT_EQ(AddCollectedLoot(lut, c.Text), c.Added) << c.Text;
    if (c.Added) {
      EXPECT_EQ(lut.Items, std::vector<TGLut>{c.Entry}) << c.Text;
    } else {
      EXPECT_EQ(lut.Count(), 0) << c.Text;
    }
  }
}

TEST(CollectedLoot, HugeAmountsStopAtTheLimit) {
  TGettingLut lut;
  AddCollectedLoot(lut, "(2000000000) Медь");
  AddCollectedLoot(lut, "(2000000000) Медь");
  // The sum, 4000000000, does not fit an int; the count stops at the largest value instead of
  // wrapping to a negative one.
  EXPECT_EQ(lut.Items.at(0).Count, 2147483647);
}

TEST(MobList, ReadsWindows1251LinesTrimmed) {
  const std::string path = ::testing::TempDir() + "/mobs_test.txt";
  {
    // Binary mode keeps the line ends exactly as written on every platform.
    std::ofstream file(path, std::ios::binary);
    // "\r\n", "\n" and "\r" each end a line, an empty line stays as an empty entry, and the last
    // line needs no end. The names come out in UTF-8.
    file << "\xd1\xea\xe5\xeb\xe5\xf2  \r\n\r\n \xce\xf0\xea\nKrot\rLast";  // Скелет, Орк
  }
  TMobList list;
  ASSERT_TRUE(LoadMobList(path, list));
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Скелет", "", "Орк", "Krot", "Last"}));
  EXPECT_EQ(list.Count(), 5);
  EXPECT_NE(FindMob(list, "Орк"), nullptr);
  EXPECT_EQ(FindMob(list, "орк"), nullptr);
}

TEST(MobList, AMissingFileLeavesTheListAsItWas) {
  TMobList list;
  list.Items = {"Крыса"};
  EXPECT_FALSE(LoadMobList(::testing::TempDir() + "/no_mobs_here.txt", list));
  EXPECT_EQ(list.Items, std::vector<std::string>{"Крыса"});
}

TEST(MobList, TheShippedFileHoldsTheDemoGamesMobs) {
  TMobList list;
  ASSERT_TRUE(LoadMobList(KRONVEL_SOURCE_DIR "/data/mobs.txt", list));
  EXPECT_GE(list.Count(), 10);
  EXPECT_NE(FindMob(list, "Скелет"), nullptr);
  // The loader keeps blank lines as empty names, so the shipped file itself must not contain any.
  for (const std::string& name : list.Items)
    EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace kronvel

/*
 * Pins the edge cases of the page text helpers: parsing whole numbers, splitting lines, and
 * cutting or trimming strings.
 */
#include <gtest/gtest.h>

#include "pages/PageText.h"

namespace kronvel {
namespace {

TEST(PageText, WholeNumbers) {
  struct TCase {
    const char* Text;
    std::optional<int> Value;
  };
  // Leading blanks and one sign are accepted; a trailing blank, a second sign or a value one past
  // the int maximum gives no number, not a partial one.
  const TCase cases[] = {
      {"12", 12},         {"  7", 7},   {"-3", -3},  {"+4", 4}, {"", {}},
      {"7 ", {}},         {"1a", {}},   {"+-1", {}}, {"-", {}}, {"2147483647", 2147483647},
      {"2147483648", {}}, {"0x10", {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ParseWholeNumber(c.Text), c.Value) << c.Text;
}

TEST(PageText, SplitLinesKeepsEmptyPiecesButNotAnEmptyTail) {
  EXPECT_EQ(SplitLines("a\r\n\r\n b \r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\r\nx"), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(SplitLines("  "), std::vector<std::string>{});
}

TEST(PageText, CharactersAreNotBytes) {
  // The two Cyrillic letters take four bytes in UTF-8, so dropping two bytes would leave the
  // second letter behind.
  EXPECT_EQ(DropCharacters("Ур3 (1, 2)", 2), "3 (1, 2)");
  EXPECT_EQ(DropCharacters("a", 2), "");
  EXPECT_EQ(TrimBlanks("\t x \r\n"), "x");
  EXPECT_EQ(TextBefore("abc", ","), "");
  EXPECT_EQ(TextAfter("abc", "("), "abc");
}

}  // namespace
}  // namespace kronvel

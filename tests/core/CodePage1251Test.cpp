/*
 * Checks the conversion between code page 1251 and UTF-8 in both directions, and the helpers that
 * count and cut UTF-8 text. Single bytes are compared with iconv as an independent reference.
 * Fixed strings cover what a byte loop cannot reach: characters without a form and broken UTF-8.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "core/CodePage1251.h"

namespace kronvel {
namespace {

std::string IconvToUtf8(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP1251");
  std::string input = bytes;
  // Ample for the one-byte strings passed here.
  std::string output(16, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1))
    return "";
  output.resize(output.size() - outLeft);
  return output;
}

TEST(CodePage1251Test, EveryByteMapsBothWays) {
  // Byte 0x98 is included: though unassigned, it must survive the round trip.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string single(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(single)), single) << byte;
  }
}

TEST(CodePage1251Test, AgreesWithTheSystemConverter) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x98)
      continue;  // unassigned in the code page
    const std::string single(1, static_cast<char>(byte));
    EXPECT_EQ(Cp1251ToUtf8(single), IconvToUtf8(single)) << byte;
  }
}

TEST(CodePage1251Test, CharactersWithoutAFormBecomeQuestionMarks) {
  // The literal is split because a hex escape would take the following 5 as another digit.
  EXPECT_EQ(Utf8ToCp1251("Ёж №5 €"),
            "\xA8\xE6 \xB9"
            "5 \x88");
  EXPECT_EQ(Utf8ToCp1251("日本"), "??");
  // Below U+2200 the reverse table is read: a code point it does not hold has no form.
  EXPECT_EQ(Utf8ToCp1251("é"), "?");
  EXPECT_EQ(Utf8ToCp1251("\u21FF\u2122"), "?\x99");
  EXPECT_EQ(Utf8ToCp1251("a\xFF"
                         "b\xC3"),
            "a?b?");
  EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???");  // an encoded surrogate is broken UTF-8
}

TEST(CodePage1251Test, CountsAndCutsCharactersNotBytes) {
  // Eight letters, but sixteen bytes.
  EXPECT_EQ(Utf8Length("Лабиринт"), 8u);
  EXPECT_EQ(Utf8Prefix("Лабиринт", 3), "Лаб");
  EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
}

}  // namespace
}  // namespace kronvel

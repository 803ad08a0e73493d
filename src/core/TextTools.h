#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace kronvel {

// The text without the leading and trailing characters isBlank accepts.
template <class TIsBlank>
std::string_view TrimmedWhere(std::string_view text, TIsBlank isBlank) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The text without the leading and trailing characters that are in blanks.
inline std::string_view TrimmedOf(std::string_view text, std::string_view blanks) {
  return TrimmedWhere(text, [blanks](char c) { return blanks.find(c) != std::string_view::npos; });
}

// A byte's capital: ASCII letters only, whatever the process's locale;
// other bytes stay.
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether left and right are the same text once both are folded byte by byte.
template <class TFold>
bool SameTextFolded(std::string_view left, std::string_view right, TFold fold) {
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [&fold](char a, char b) { return fold(a) == fold(b); });
}

// Whether left and right are the same text but for the case of ASCII letters.
inline bool SameTextIgnoringCase(std::string_view left, std::string_view right) {
  return SameTextFolded(left, right, UpperAscii);
}

// The text with its ASCII letters in capitals.
inline std::string UpperCased(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

// The value of one hexadecimal digit of either case, or -1.
inline int HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9')
    return digit - '0';
  if (digit >= 'A' && digit <= 'F')
    return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f')
    return digit - 'a' + 10;
  return -1;
}

}  // namespace kronvel

/*
 * Trims, cuts and parses page texts for the page readers. The trimming and cutting functions
 * return views into the text they are given, so that text must outlive the result, while
 * SplitLines and QuoteForMessage return copies. A missing separator or a bad number is reported
 * through the return value, and the caller decides whether it is an error.
 */
#include "pages/PageText.h"

#include <charconv>
#include <limits>

#include "core/CodePage1251.h"
#include "core/TextTools.h"

namespace kronvel {
namespace {

// Without the cast, a signed char would make the bytes of UTF-8 letters negative, and they would
// count as blanks.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  return TrimmedWhere(text, IsBlank);
}

std::string_view DropCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t dropped = 0; dropped < count && at < text.size(); ++dropped) {
    // One step passes the lead byte and the loop its continuation bytes, so a two-byte Cyrillic
    // letter counts once.
    ++at;
    while (at < text.size() && IsContinuationByte(text[at]))
      ++at;
  }
  return text.substr(at);
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  // std::from_chars accepts no plus sign, so it is removed here; "+-5" must be refused, or it
  // would pass as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-')
      return std::nullopt;
  }
  if (text.empty())
    return std::nullopt;
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Stopping before the end refuses trailing characters, even a blank: "7 " is no number.
  if (error != std::errc() || stop != end)
    return std::nullopt;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::string_view TextBefore(std::string_view text, std::string_view separator) {
  const std::size_t at = text.find(separator);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

std::string_view TextAfter(std::string_view text, std::string_view separator) {
  const std::size_t at = text.find(separator);
  return at == std::string_view::npos ? text : text.substr(at + separator.size());
}

// "a\r\n\r\nb\r\n" gives "a", "" and "b"; a lone line feed does not cut.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t at = text.find("\r\n");
    if (at == std::string_view::npos)
      break;
    lines.emplace_back(TrimBlanks(text.substr(0, at)));
    text.remove_prefix(at + 2);
  }
  const std::string_view last = TrimBlanks(text);
  if (!last.empty())
    lines.emplace_back(last);
  return lines;
}

std::string QuoteForMessage(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (Utf8Length(text) <= kShown)
    return "\"" + std::string(text) + "\"";
  return "\"" + Utf8Prefix(text, kShown) + "...\"";
}

}  // namespace kronvel

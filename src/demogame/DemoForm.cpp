/*
 * Takes request text apart for the demo game: form bodies and queries, whole numbers and Cookie
 * headers. The two list parsers cut one piece at a time off the front of a string_view, so text is
 * copied only when a result is stored. Form names and values are decoded after the splitting,
 * while a cookie value comes back undecoded. The functions share no state.
 */
#include "demogame/DemoForm.h"

#include "core/TextTools.h"

namespace kronvel::demogame {
namespace {

std::string DecodeField(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
               HexDigitValue(text[i + 2]) >= 0) {
      // "%20" gives 2 * 16 + 0 = 32, a space. Skipping both digits keeps decoding to one pass:
      // "%2541" becomes "%41", not "A".
      decoded += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      decoded += c;
    }
  }
  return decoded;
}

std::string_view Trimmed(std::string_view text) {
  return TrimmedOf(text, " ");
}

}  // namespace

std::map<std::string, std::string> ParseFormFields(std::string_view body) {
  std::map<std::string, std::string> fields;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (pair.empty())
      continue;
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    // Decoding comes after the cuts at "&" and "=", so "%26" in a value stays data. Names are
    // compared decoded: "a" and "%61" are one field.
    fields.emplace(DecodeField(key), DecodeField(value));
  }
  return fields;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Nine digits reach at most 999999999, so the sum below cannot overflow a 32-bit int. A lone "-"
  // is empty by now and is refused too.
  if (text.empty() || text.size() > 9)
    return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    const std::string_view pair = Trimmed(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
      return std::string(pair.substr(equals + 1));
    }
  }
  return {};
}

}  // namespace kronvel::demogame

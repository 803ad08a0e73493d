#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kronvel::demogame {

// The fields of a form body or a query ("a=1&b=x%20y"): "+" and "%XX"
// decoded. A field given twice keeps its first value; broken escapes are
// kept as they stand.
std::map<std::string, std::string> ParseFormFields(std::string_view body);

// A whole decimal number, optionally negative, of at most nine digits.
std::optional<int> ParseWholeNumber(std::string_view text);

// The value of one cookie of a Cookie header, or an empty text.
std::string CookieValue(std::string_view header, std::string_view name);

}  // namespace kronvel::demogame

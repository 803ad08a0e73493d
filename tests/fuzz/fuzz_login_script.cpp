// Any nick bytes give one plain-ASCII script string literal: no raw quote,
// control character or line terminator inside, and only known escapes.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "route/LoginScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string literal = kronvel::JavaScriptString(text);
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
    std::abort();
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(literal[i]);
    if (c < 0x20 || c >= 0x7F || c == '"')
      std::abort();
    if (c != '\\')
      continue;
    const char escaped = literal[++i];
    if (escaped == 'u') {
      if (i + 4 >= literal.size() - 1 + 1)
        std::abort();
      i += 4;
    } else if (escaped != '\\' && escaped != '"') {
      std::abort();
    }
  }
  return 0;
}

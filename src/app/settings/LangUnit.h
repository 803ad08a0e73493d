#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kronvel {

// One text of the language in use: key (upper case) and text (UTF-8).
struct TTextString {
  std::string Key;
  std::string Text;
};

// The language table of the process: filled by loading a language file,
// read by every message, prompt and status text.
std::vector<TTextString>& LangTable();

// The text of a key, compared without regard to case; "--- Not Found ---"
// when the table has none.
std::string LangText(std::string_view key);

}  // namespace kronvel

/*
 * Holds the one table of texts of the process and looks texts up from its start, so of two equal
 * keys the first wins.
 */
#include "app/settings/LangUnit.h"

#include <algorithm>
#include <cctype>

namespace kronvel {
namespace {

bool SameKey(std::string_view left, std::string_view right) {
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
           // toupper is undefined for negative values, which a plain char can hold in UTF-8 text.
           return std::toupper(static_cast<unsigned char>(a)) ==
                  std::toupper(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::vector<TTextString>& LangTable() {
  static std::vector<TTextString> table;
  return table;
}

std::string LangText(std::string_view key) {
  for (const TTextString& entry : LangTable()) {
    if (SameKey(entry.Key, key)) return entry.Text;
  }
  return "--- Not Found ---";
}

}  // namespace kronvel

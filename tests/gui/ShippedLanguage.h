#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/FileIo.h"
#include "core/TextTools.h"
#include "settings/LanguageFiles.h"

namespace kronvel::test {

// A language file the program ships, put into the language table as the
// program loads it; Text reads a key from the file itself.
class TShippedLanguage {
 public:
  explicit TShippedLanguage(const std::string& file) {
    auto bytes = ReadWholeFile(std::string(KRONVEL_SOURCE_DIR) + "/data/Lang/" + file, 1 << 20);
    EXPECT_TRUE(bytes) << file;
    if (bytes) {
      Language = ParseLanguageFile(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    LangTable().clear();
    for (const TTextString& entry : Language.Entries)
      LangTable().push_back({UpperCased(entry.Key), entry.Text});
  }
  ~TShippedLanguage() { LangTable().clear(); }
  TShippedLanguage(const TShippedLanguage&) = delete;
  TShippedLanguage& operator=(const TShippedLanguage&) = delete;

  // The file's text of key; a failure, and a text no table gives, when the
  // file lacks it.
  std::string Text(std::string_view key) const {
    for (const TTextString& entry : Language.Entries) {
      if (UpperCased(entry.Key) == UpperCased(key))
        return entry.Text;
    }
    ADD_FAILURE() << Language.DisplayName << " lacks " << key;
    return "<" + std::string(key) + " missing>";
  }
  const std::string& Name() const { return Language.DisplayName; }

 private:
  TLanguageText Language;
};

inline constexpr const char* kShippedLanguageFiles[] = {"Russian.lng", "English.lng"};

}  // namespace kronvel::test

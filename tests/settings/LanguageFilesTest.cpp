// The language files shipped with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/FileIo.h"
#include "core/TextTools.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// The numbering has gaps, such as str12 to str16, so the keys are listed one by one instead of
// being counted through.
const char* const kMessageKeys[] = {"ApplicationTitle",
                                    "str1",
                                    "str2",
                                    "str3",
                                    "str4",
                                    "str5",
                                    "str6",
                                    "str7",
                                    "str8",
                                    "str9",
                                    "str10",
                                    "str11",
                                    "str12",
                                    "str16",
                                    "str17",
                                    "str18",
                                    "str19",
                                    "str20",
                                    "str21",
                                    "str22",
                                    "str23",
                                    "str24",
                                    "str25",
                                    "str26",
                                    "str27",
                                    "str29",
                                    "str30",
                                    "str31",
                                    "str32",
                                    "str36",
                                    "str37",
                                    "str38",
                                    "str39",
                                    "str40",
                                    "str41"};

// Reads from the source tree, so the test checks the files as they are kept there, not an
// installed copy. A failed read is reported and gives an empty language. EXPECT is used because
// ASSERT cannot return from a function that has a result.
TLanguageText ShippedLanguage(const std::string& file) {
  auto bytes = ReadWholeFile(std::string(KRONVEL_SOURCE_DIR) + "/data/Lang/" + file, 1 << 20);
  EXPECT_TRUE(bytes) << file;
  if (!bytes)
    return {};
  // The view points into bytes, which stays alive until parsing is done.
  return ParseLanguageFile(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Compares keys with exact case and gives null when there is none. The pointer leads into the
// language passed in, so that object must outlive it.
const TTextString* Find(const TLanguageText& language, std::string_view key) {
  for (const TTextString& entry : language.Entries) {
    if (entry.Key == key)
      return &entry;
  }
  return nullptr;
}

TEST(LanguageFiles, BothCarryEveryMessageKeyAndTheSameControlKeys) {
  const TLanguageText russian = ShippedLanguage("Russian.lng");
  const TLanguageText english = ShippedLanguage("English.lng");
  EXPECT_EQ(russian.DisplayName, "Русский");
  EXPECT_EQ(english.DisplayName, "English");
  for (const TLanguageText* language : {&russian, &english}) {
    for (const char* key : kMessageKeys) {
      const TTextString* entry = Find(*language, key);
      // Ends the test on a missing key, since the entry is dereferenced on the next line.
      ASSERT_NE(entry, nullptr) << language->DisplayName << " lacks " << key;
      EXPECT_FALSE(entry->Text.empty()) << language->DisplayName << " " << key;
    }
    std::set<std::string> keys;
    for (const TTextString& entry : language->Entries) {
      // insert reports false in second when the key is already in the set, which exposes a key
      // listed twice in one file.
      EXPECT_TRUE(keys.insert(entry.Key).second)
          << language->DisplayName << " repeats " << entry.Key;
    }
  }
  std::set<std::string> russianKeys, englishKeys;
  for (const auto& entry : russian.Entries)
    russianKeys.insert(entry.Key);
  for (const auto& entry : english.Entries)
    englishKeys.insert(entry.Key);
  // Comparing whole sets also catches window keys that are not in kMessageKeys and were added to
  // one language alone.
  EXPECT_EQ(russianKeys, englishKeys);
}

// Every message key the program's sources look up, wherever the lookup is.
std::set<std::string> KeysLookedUpInTheSources() {
  // A key alone, or a key with the designed text that stands in for it; and
  // a window's key named anywhere whole, as in a table of keys and texts.
  const std::regex lookup(
      R"re(\b(?:LangText|LangTextOr|LangQ|Text|TextOr)\("([A-Za-z][A-Za-z0-9.]*)"[,)])re"
      R"re(|"([A-Za-z]+Form\.[A-Za-z0-9]+)"[,)}])re");
  // The pattern has two groups. LangText("str5") fills the first, where the quote must directly
  // follow the parenthesis. "MainForm.FocusMemo" before a comma, parenthesis or brace fills the
  // second, even outside a call. A key with a second dot, such as "ParamsForm.IPEdit.Label", fits
  // the first group alone. The set removes repeated lookups.
  std::set<std::string> keys;
  for (const auto& file :
       std::filesystem::recursive_directory_iterator(std::string(KRONVEL_SOURCE_DIR) + "/src")) {
    const std::string extension = file.path().extension().string();
    if (extension != ".cpp" && extension != ".h")
      continue;
    std::stringstream text;
    text << std::ifstream(file.path()).rdbuf();
    // The text needs a named string: the match iterator keeps positions inside it, and a temporary
    // would be gone before the loop runs.
    const std::string source = text.str();
    // A default-built iterator marks the end. Each match fills one of the two groups, and the key
    // is taken from whichever did.
    for (std::sregex_iterator match(source.begin(), source.end(), lookup), end; match != end;
         ++match)
      keys.insert((*match)[1].matched ? (*match)[1] : (*match)[2]);
  }
  return keys;
}

TEST(LanguageFiles, CarryEveryKeyTheSourcesLookUp) {
  const std::set<std::string> keys = KeysLookedUpInTheSources();
  // Guards the loops below: if the path or the pattern found nothing, they would have no key to
  // check and the test would pass without testing anything.
  EXPECT_GT(keys.size(), 20u);
  for (const char* file : {"Russian.lng", "English.lng"}) {
    std::set<std::string> shipped;
    // Both sides are put in upper case because lookups in the program ignore case. The loop keeps
    // the temporary language alive because Entries is a data member; a function returning a
    // reference to it would not do so.
    for (const TTextString& entry : ShippedLanguage(file).Entries)
      shipped.insert(UpperCased(entry.Key));
    for (const std::string& key : keys)
      EXPECT_EQ(shipped.count(UpperCased(key)), 1u) << file << " lacks " << key;
  }
}

TEST(LanguageFiles, ListsHaveTheirItemCountsAndTextsFollowedByANickKeepTheirBlank) {
  // The counts tie each text to a fixed set of choices. A translation with one item too few would
  // shift or drop entries.
  struct TList {
    const char* Key;
    std::size_t Items;
  } lists[] = {{"MainForm.LabComboBox", 4},    {"MainForm.CastleComboBox", 4},
               {"MainForm.ForestComboBox", 8}, {"ParamsForm.WallCombo", 11},
               {"MainForm.FocusMemo", 3},      {"ParamsForm.ParamsBox", 3}};
  for (const char* file : {"Russian.lng", "English.lng"}) {
    const TLanguageText language = ShippedLanguage(file);
    for (const TList& list : lists) {
      const TTextString* entry = Find(language, list.Key);
      ASSERT_NE(entry, nullptr) << file << " " << list.Key;
      // Each item ends with a hash mark, so a last item written without one is not counted and
      // shows up here as a wrong number.
      EXPECT_EQ(SplitLanguageList(entry->Text).size(), list.Items) << file << " " << list.Key;
    }
    for (const char* key : {"str5", "str6", "str26"}) {
      // Looks at the text after parsing, so a blank lost in the file and one trimmed by the parser
      // both fail. Without it the nick would run into the words before it.
      EXPECT_EQ(Find(language, key)->Text.back(), ' ') << file << " " << key;
    }
  }
}

}  // namespace
}  // namespace kronvel

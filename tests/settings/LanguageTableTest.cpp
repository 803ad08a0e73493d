/*
 * Checks how language files are found, parsed and put to use. LoadLanguage searches a folder for
 * the file with a given display name, fills the shared table behind LangText and passes the window
 * texts to a TLanguageTarget, which here merely records them. The fixture clears that table after
 * each test because it outlives the test. The last tests call the list splitter and the parser
 * directly, without files or table.
 */
#include "settings/LanguageFiles.h"

#include <gtest/gtest.h>

#include "TTempFolder.h"
#include "core/CodePage1251.h"

namespace kronvel {
namespace {

using test::TTempFolder;

// Records what the windows would be given.
class TRecordingTarget : public TLanguageTarget {
 public:
  void ApplyControlText(const TControlText& text) override { Texts.push_back(text); }
  std::vector<TControlText> Texts;
};

// Takes UTF-8 and returns the bytes of a complete Windows-1251 file. The caller's list must bring
// its own line ends.
std::string LanguageFile(const std::string& name, const std::string& list) {
  return Utf8ToCp1251("[Header]\r\nLangName=" + name + "\r\n[LangList]\r\n" + list);
}

class LanguageTest : public ::testing::Test {
 protected:
  // The table is shared by the whole process, so texts left here would let a later test find keys
  // it did not load.
  void TearDown() override { LangTable().clear(); }
  TTempFolder Folder;
  TRecordingTarget Target;
};

TEST_F(LanguageTest, LangTextIgnoresCaseAndReportsMissingKeys) {
  Folder.Write("Lang/Russian.lng",
               LanguageFile("Русский", "str5=Здесь игрок: \r\nStr6=Маркер\r\n"));
  ASSERT_TRUE(LoadLanguage(Folder.Path("Lang"), "Русский", Target));
  EXPECT_EQ(LangText("str5"), "Здесь игрок:");
  EXPECT_EQ(LangText("STR5"), "Здесь игрок:");
  EXPECT_EQ(LangText("str6"), "Маркер");
  // A missing key gives a visible marker instead of an empty text, so a gap shows up in the
  // window.
  EXPECT_EQ(LangText("str7"), "--- Not Found ---");
  // Keys are put in upper case when loaded, which is how "str5" and "STR5" find the same entry.
  EXPECT_EQ(LangTable().front().Key, "STR5");
}

TEST_F(LanguageTest, DisplayNameMustMatchExactlyAndAMissingOneEmptiesTheTable) {
  Folder.Write("Lang/English.lng", LanguageFile("English", "str1=Exit\r\n"));
  // Fills the table first, so that its emptiness later proves the failed load cleared it and did
  // not keep the old language.
  ASSERT_TRUE(LoadLanguage(Folder.Path("Lang"), "English", Target));
  const TStatus loaded = LoadLanguage(Folder.Path("Lang"), "english", Target);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.Message(), "Can't find language file!");
  EXPECT_TRUE(LangTable().empty());
  EXPECT_EQ(LangText("str1"), "--- Not Found ---");
}

TEST_F(LanguageTest, FirstFileOfTheListingWithTheNameWins) {
  Folder.Write("Lang/a.lng", LanguageFile("Same", "str1=from a\r\n"));
  // The extension is matched without case, so this file is listed along with a.lng, while c.txt is
  // not.
  Folder.Write("Lang/b.LNG", LanguageFile("Same", "str1=from b\r\n"));
  Folder.Write("Lang/c.txt", LanguageFile("Same", "str1=from c\r\n"));
  const auto files = ListLanguageFiles(Folder.Path("Lang"));
  ASSERT_EQ(files.size(), 2u);
  ASSERT_TRUE(LoadLanguage(Folder.Path("Lang"), "Same", Target));
  // The order of the listing is not assumed: the expected text is built from whichever file comes
  // first, "from a" for a.lng.
  const std::string first = std::filesystem::path(files.front().Path).stem().string();
  EXPECT_EQ(LangText("str1"), "from " + first);
}

TEST_F(LanguageTest, LanguageListSelectsTheCurrentNameWithoutCase) {
  Folder.Write("Lang/Russian.lng", LanguageFile("Русский", ""));
  // Has no header, so it is still listed, but with an empty name.
  Folder.Write("Lang/NoName.lng", "[LangList]\r\nstr1=x\r\n");
  // Unlike LoadLanguage, the selection ignores case.
  const TLanguageList list = FillLanguageList(Folder.Path("Lang"), "РУССКИЙ");
  ASSERT_EQ(list.Names.size(), 2u);
  // Must hold before the cast below, because -1, the value for no match, would turn into a huge
  // index.
  ASSERT_GE(list.Selected, 0);
  EXPECT_EQ(list.Names[static_cast<std::size_t>(list.Selected)], "Русский");
  EXPECT_EQ(FillLanguageList(Folder.Path("Lang"), "English").Selected, -1);
  EXPECT_NE(std::find(list.Names.begin(), list.Names.end(), ""), list.Names.end());
}

TEST_F(LanguageTest, ControlKeysGoToTheWindowsInFileOrder) {
  Folder.Write("Lang/English.lng",
               LanguageFile("English",
                            "ApplicationTitle=Title\r\nMainForm.LabComboBox=A#B#C#D#\r\n"
                            "ParamsForm.IPEdit.Label=Address: \r\nAboutForm.Button1=Close\r\n"));
  ASSERT_TRUE(LoadLanguage(Folder.Path("Lang"), "English", Target));
  // Four keys give three texts: ApplicationTitle has no dot and so names no window control.
  ASSERT_EQ(Target.Texts.size(), 3u);
  EXPECT_EQ(Target.Texts[0].Form, "MAINFORM");
  EXPECT_EQ(Target.Texts[0].Control, "LABCOMBOBOX");
  EXPECT_EQ(Target.Texts[0].Items, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(Target.Texts[1].Form, "PARAMSFORM");
  // The key is split at its first dot, so the rest keeps its own dot as part of the control name.
  EXPECT_EQ(Target.Texts[1].Control, "IPEDIT.LABEL");
  EXPECT_EQ(Target.Texts[1].Text, "Address:");
  EXPECT_EQ(Target.Texts[2].Text, "Close");
}

TEST(LanguageList, ItemsAreTheHashTerminatedParts) {
  // The hash mark ends an item instead of separating two, so "rest" is dropped and "##" gives two
  // empty items. It cannot be escaped: "#100%" also starts a new item.
  struct TCase {
    const char* Text;
    std::vector<std::string> Items;
  } cases[] = {{"one#two#rest", {"one", "two"}},
               {"one#two#", {"one", "two"}},
               {"no mark", {}},
               {"", {}},
               {"##", {"", ""}},
               {"Клик для #100% работы #стрелок#", {"Клик для ", "100% работы ", "стрелок"}}};
  for (const TCase& c : cases)
    EXPECT_EQ(SplitLanguageList(c.Text), c.Items) << c.Text;
}

TEST(LanguageFileParse, ReadsHeaderAndListInFileOrder) {
  // The header may come after the list. A second [LangList] is ignored, so c is missing, and a
  // follows b because file order is kept. The value splits at the first equals sign, leaving
  // "1=one". Keys keep their case here, unlike those in the loaded table.
  const TLanguageText text = ParseLanguageFile(
      "[LangList]\nb=2\n; note\na=1=one\n[Header]\nLangName=\xC5\xED\n[LangList]\nc=3\n");
  EXPECT_EQ(text.DisplayName, "Ен");
  ASSERT_EQ(text.Entries.size(), 2u);
  EXPECT_EQ(text.Entries[0].Key, "b");
  EXPECT_EQ(text.Entries[1].Key, "a");
  EXPECT_EQ(text.Entries[1].Text, "1=one");
}

}  // namespace
}  // namespace kronvel

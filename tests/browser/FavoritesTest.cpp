/*
 * Checks how browser shortcut files become favorites entries and how those entries become a menu.
 * The first test feeds file text straight to the address reader, the fixture tests collect a real
 * folder tree built under the temporary directory, and the menu test starts from ready-made
 * entries. An entry is one string, folder|name|address, with an empty folder for the root and a
 * leading backslash otherwise, so what the collector returns has the form that the menu builder
 * takes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/Favorites.h"
#include "core/FileIo.h"

namespace kronvel {
namespace {

TEST(FavoritesTest, ShortcutAddressReadsTheUrlKeyLikeTheProfileFunctions) {
  // Section names match in any case, blanks and a pair of quotes around the value are dropped, and
  // the first URL inside the right section wins. The last row holds Windows-1251 bytes, which come
  // out as UTF-8.
  const struct {
    const char* File;
    const char* Address;
  } cases[] = {
      {"[InternetShortcut]\r\nURL=http://a/b?c=d\r\n", "http://a/b?c=d"},
      {"[internetshortcut]\nurl =  http://a/  \n", "http://a/"},
      {"[InternetShortcut]\nURL=\"http://q/\"\n", "http://q/"},
      {"[Other]\nURL=http://wrong/\n[InternetShortcut]\nIconFile=x\nURL=http://right/\n",
       "http://right/"},
      {"[InternetShortcut]\nIconIndex=0\n", ""},
      {"URL=http://no-section/\n", ""},
      {"[InternetShortcut]\nURL=http://a/\nURL=http://second/\n", "http://a/"},
      {"[InternetShortcut]\nURL=http://\xE8\xE3\xF0\xE0/\n", "http://игра/"},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(ShortcutAddress(entry.File), entry.Address) << entry.File;
  // An address over the limit is cut, not refused. The 3000 characters show this only while the
  // limit stays below that length.
  const std::string longAddress(3000, 'x');
  EXPECT_EQ(ShortcutAddress("[InternetShortcut]\nURL=" + longAddress).size(),
            kShortcutAddressMaxChars);
}

class FavoritesFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root =
        std::filesystem::temp_directory_path() /
        ("kronvel-favorites-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed leaves its folder behind, and its files would turn up in the collected
    // list.
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root);
  }
  void TearDown() override { std::filesystem::remove_all(Root); }

  void Shortcut(const std::string& relative, const std::string& address) {
    const std::filesystem::path path = Root / relative;
    std::filesystem::create_directories(path.parent_path());
    // A failed assertion returns from this helper only; the test is marked as failed but its body
    // goes on.
    ASSERT_TRUE(
        WriteFileAtomically(path.string(), "[InternetShortcut]\r\nURL=" + address + "\r\n"));
  }

  std::filesystem::path Root;
};

TEST_F(FavoritesFolderTest, CollectsFilesBeforeSubfoldersWithBackslashFolders) {
  // Only the last extension is removed, and it matches in any case, so C.site.URL is named C.site.
  Shortcut("Games/Maps/A.url", "http://a/");
  Shortcut("Games/B.url", "http://b/");
  Shortcut("C.site.URL", "http://c/");
  Shortcut("Games/notes.txt", "http://not-a-shortcut/");
  Shortcut(".hidden/D.url", "http://d/");
  std::filesystem::create_directories(Root / "Empty");
  EXPECT_EQ(CollectFavorites(Root.string(), ""),
            (std::vector<std::string>{"|C.site|http://c/", "\\Games|B|http://b/",
                                      "\\Games\\Maps|A|http://a/"}));
  EXPECT_TRUE(CollectFavorites((Root / "missing").string(), "").empty());
}

TEST_F(FavoritesFolderTest, AFolderReachedAgainThroughALinkIsWalkedOnce) {
  Shortcut("Games/B.url", "http://b/");
  // Back leads to the root again, so following it blindly would find Games/Back/Games/B.url and so
  // on.
  std::filesystem::create_directory_symlink(Root, Root / "Games" / "Back");
  EXPECT_EQ(CollectFavorites(Root.string(), ""), (std::vector<std::string>{"\\Games|B|http://b/"}));
}

// Writes a menu as one string, so that a single comparison covers nesting, order, captions,
// addresses and tags. A link's tag is the position of its entry in the input, not in the menu: in
// the first row below, A is shown before B yet has tag 1.
std::string Describe(const std::vector<TFavoritesMenuItem>& items) {
  std::string text;
  for (const TFavoritesMenuItem& item : items) {
    if (item.IsFolder)
      text += "[" + item.Caption + ":" + Describe(item.Items) + "]";
    else
      text += item.Caption + "=" + item.Hint + "#" + std::to_string(item.Tag) + " ";
  }
  return text;
}

TEST(FavoritesMenuTest, FoldersGoToTheFrontAndLinksFollowInOrder) {
  const struct {
    std::vector<std::string> Entries;
    const char* Menu;
  } cases[] = {
      // A shortcut in Games\Maps and one in Games: the submenu Maps above the link B.
      {{"\\Games|B|http://b/", "\\Games\\Maps|A|http://a/"},
       "[Games:[Maps:A=http://a/#1 ]B=http://b/#0 ]"},
      // Top-level links in order, top-level folders in reverse order above them.
      {{"|L1|u1", "|L2|u2", "\\F1|x|1", "\\F2|y|2"}, "[F2:y=2#3 ][F1:x=1#2 ]L1=u1#0 L2=u2#1 "},
      // Folder captions match without regard to case or ampersands.
      {{"\\Игры|a|1", "\\иГРЫ|b|2", "\\G&ames|c|3", "\\games|d|4"},
       "[G&ames:c=3#2 d=4#3 ][Игры:a=1#0 b=2#1 ]"},
      // A "|" in a name ends the name; the address keeps the rest.
      {{"|a|b|http://x/|y"}, "a=b|http://x/|y#0 "},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(Describe(BuildFavoritesMenu(entry.Entries)), entry.Menu);
}

}  // namespace
}  // namespace kronvel

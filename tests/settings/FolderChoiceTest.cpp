/*
 * Checks which folders may be chosen for the program's files and what is used when the stored
 * choice is no good. CheckFolderChoice does more than judge: an accepted folder that is absent is
 * created, so the tests also look at the disk to see that a refused one was not. FolderSetting
 * applies such rules when the setting is read, and falls back to the given default.
 */
#include "settings/FolderChoice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TTempFolder.h"

namespace kronvel {
namespace {

using test::TTempFolder;

// GoogleTest builds a new fixture object for each test, so a folder made or locked by one is not
// seen by another.
class FolderChoiceTest : public ::testing::Test {
 protected:
  // Has a side effect: asking for the verdict on an absent folder may create it.
  TFolderVerdict VerdictOf(const std::string& folder) { return CheckFolderChoice(folder).Verdict; }
  TTempFolder Folder;
};

TEST_F(FolderChoiceTest, TakesFoldersThatAreOrCanBeMade) {
  EXPECT_EQ(VerdictOf(""), TFolderVerdict::fvAccepted);
  EXPECT_EQ(VerdictOf(Folder.Path("")), TFolderVerdict::fvAccepted);
  const std::string made = Folder.Path("new/maps");
  // The spaces around the path are dropped before the folder is made, and both missing levels, new
  // and maps, are created.
  EXPECT_EQ(VerdictOf("  " + made + " "), TFolderVerdict::fvAccepted);
  EXPECT_TRUE(std::filesystem::is_directory(made));
}

TEST_F(FolderChoiceTest, RefusesWhatCannotHoldTheFiles) {
  Folder.Write("file", "x");
  EXPECT_EQ(VerdictOf("maps"), TFolderVerdict::fvNotAbsolute);
  EXPECT_EQ(VerdictOf("/proc/self"), TFolderVerdict::fvSystemFolder);
  EXPECT_EQ(VerdictOf("/sys/kronvel-maps"), TFolderVerdict::fvSystemFolder);
  // The refusal has to come before any attempt to create the folder.
  EXPECT_FALSE(std::filesystem::exists("/sys/kronvel-maps"));
  const TFolderCheck file = CheckFolderChoice(Folder.Path("file"));
  EXPECT_EQ(file.Verdict, TFolderVerdict::fvNotCreated);
  EXPECT_FALSE(file.Reason.empty());
  // The parent is a regular file, so no folder can be made below it.
  EXPECT_EQ(VerdictOf(Folder.Path("file/maps")), TFolderVerdict::fvNotCreated);
  // A link into the kernel's folders is refused after it is resolved.
  std::filesystem::create_directory_symlink("/proc", Folder.Path("link"));
  EXPECT_EQ(VerdictOf(Folder.Path("link/self")), TFolderVerdict::fvSystemFolder);
  // Nor is one made there first.
  std::filesystem::create_directory_symlink("/dev/shm", Folder.Path("shm"));
  EXPECT_EQ(VerdictOf(Folder.Path("shm/kronvel-maps")), TFolderVerdict::fvSystemFolder);
  EXPECT_FALSE(std::filesystem::exists("/dev/shm/kronvel-maps"));
}

TEST_F(FolderChoiceTest, AFolderIsTakenOnlyWhenDataIniCanKeepItsName) {
  struct TCase {
    const char* Name;
    const char* Missing;  // the characters named in the refusal
  } cases[] = {
      {"карты №1 «ёж»", ""},      // Windows-1251 has them all
      {"地图", "地图"},           // Chinese
      {"карты 地图 地", "地图"},  // each character named once
      {"maps €", ""},             // the euro sign, U+20AC, is in the code page
      {"maps ₭", "₭"},            // the kip sign beside it is not
  };
  for (const TCase& c : cases) {
    const std::string folder = Folder.Path(c.Name);
    const TFolderCheck check = CheckFolderChoice(folder);
    // No missing characters means that the whole name fits the code page, so the folder is
    // expected to be accepted and made.
    const bool storable = std::string(c.Missing).empty();
    EXPECT_EQ(check.Verdict, storable ? TFolderVerdict::fvAccepted : TFolderVerdict::fvNotStorable)
        << c.Name;
    EXPECT_EQ(check.Reason, c.Missing) << c.Name;
    // A refused folder is not made.
    EXPECT_EQ(std::filesystem::is_directory(folder), storable) << c.Name;
  }
}

TEST_F(FolderChoiceTest, RefusesAFolderTheUserCannotWrite) {
  // Root passes the permission check whatever the mode, so the refusal could not be seen.
  if (::geteuid() == 0)
    GTEST_SKIP() << "every folder is writable for root";
  const std::string locked = Folder.Path("locked");
  // Mode 0500 lets the owner list and enter the folder but not create files in it.
  ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
  EXPECT_EQ(VerdictOf(locked), TFolderVerdict::fvNotWritable);
}

TEST_F(FolderChoiceTest, AnAbsentEmptyOrUnusableKeyIsTheDefault) {
  TIniFile file{Folder.Path("data.ini")};
  // The file does not exist yet, which counts as an absent key.
  EXPECT_EQ(FolderSetting(file, setting::MapsFolder, "/d/maps"), "/d/maps");
  ASSERT_TRUE(WriteSetting(file, setting::MapsFolder, " "));
  EXPECT_EQ(FolderSetting(file, setting::MapsFolder, "/d/maps"), "/d/maps");
  ASSERT_TRUE(WriteSetting(file, setting::MapsFolder, "/home/p/maps"));
  EXPECT_EQ(FolderSetting(file, setting::MapsFolder, "/d/maps"), "/home/p/maps");
  // Writing these values succeeds; they are turned down when read. The key held a usable folder
  // just before, so the result also shows that the default is used and not the previous value.
  for (const char* unusable : {"maps", "/proc/self", "/dev"}) {
    ASSERT_TRUE(WriteSetting(file, setting::MapsFolder, unusable));
    EXPECT_EQ(FolderSetting(file, setting::MapsFolder, "/d/maps"), "/d/maps") << unusable;
  }
}

}  // namespace
}  // namespace kronvel

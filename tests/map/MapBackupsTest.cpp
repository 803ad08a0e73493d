#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "TTempFolder.h"
#include "map/MapBackups.h"
#include "map/MapFile.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;

class MapBackupsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Temp.Path("backups"), error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TAutoSaveResult AutoSave() {
    return WriteAutoSave(*Store, mkLabyrinth, Target, Temp.Path("backups"));
  }
  std::time_t Written(const std::string& path) const {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtime;
  }

  test::TTempFolder Temp;
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  const std::string Target = Temp.Path("22-12-2026_Hero_AutoSave.qrx");
};

TEST_F(MapBackupsTest, EachAutoSaveKeepsTheFileItReplacesAsADatedCopy) {
  ASSERT_TRUE(AutoSave().Saved);
  EXPECT_TRUE(Backups().empty());  // there was nothing to keep
  const std::string first = Temp.Read("22-12-2026_Hero_AutoSave.qrx");
  const std::time_t firstWritten = Written(Target);
  Store->CellAt(mkLabyrinth, 1, 2, 3, 4).Known = 1;
  const TAutoSaveResult second = AutoSave();
  ASSERT_TRUE(second.Saved);
  ASSERT_TRUE(second.BackedUp) << second.BackedUp.Message();
  const std::string copy = BackupName("22-12-2026_Hero_AutoSave.qrx", firstWritten);
  ASSERT_EQ(Backups(), std::vector<std::string>{copy});
  EXPECT_EQ(Temp.Read("backups/" + copy), first);
  auto loaded = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*loaded, mkLabyrinth, Target));
  EXPECT_EQ(loaded->CellAt(mkLabyrinth, 1, 2, 3, 4).Known, 1);
  // An auto-save that changes nothing keeps no second copy of the same maps.
  ASSERT_TRUE(AutoSave().Saved);
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(MapBackupsTest, TheNewestTwentyCopiesOfTheKindStay) {
  for (const std::size_t before : {18u, 19u, 20u, 21u}) {
    SCOPED_TRACE(before);
    fs::remove_all(Temp.Path("backups"));
    for (std::size_t i = 0; i < before; ++i) {
      Temp.Write("backups/" + BackupName("01-01-2000_Hero_AutoSave.qrx", 946684800 + 60 * i), "");
    }
    const std::vector<std::string> others = {BackupName("01-01-2000_Hero_100x100_AutoSave.qrx", 0),
                                             BackupName("01-01-2000_Hero_AutoSave_Castle.qrx", 0),
                                             "notes.txt"};
    for (const std::string& other : others)
      Temp.Write("backups/" + other, "");
    Temp.Write("22-12-2026_Hero_AutoSave.qrx", "an older auto-save");
    const std::vector<std::string> labBefore = [&] {
      std::vector<std::string> names = Backups();
      std::erase_if(names,
                    [](const std::string& name) { return !IsAutoSaveBackupOf(name, mkLabyrinth); });
      return names;
    }();
    ASSERT_TRUE(AutoSave().BackedUp);
    std::vector<std::string> lab = Backups();
    std::erase_if(lab,
                  [](const std::string& name) { return !IsAutoSaveBackupOf(name, mkLabyrinth); });
    ASSERT_EQ(lab.size(), std::min<std::size_t>(before + 1, 20));
    // The oldest went, the new copy is the last.
    EXPECT_TRUE(std::equal(lab.begin(), lab.end() - 1, labBefore.end() - (lab.size() - 1)));
    EXPECT_NE(lab.back().find("22-12-2026_Hero_AutoSave.qrx"), std::string::npos);
    for (const std::string& other : others)
      EXPECT_TRUE(fs::exists(Temp.Path("backups/" + other))) << other;
  }
}

TEST_F(MapBackupsTest, AnAutoSaveOverTheSameMapsCopiesAndPrunesNothing) {
  for (std::size_t i = 0; i < 20; ++i)
    Temp.Write("backups/" + BackupName("01-01-2000_Hero_AutoSave.qrx", 946684800 + 60 * i), "");
  const std::vector<std::string> before = Backups();
  const std::vector<std::uint8_t> image = BuildMapFileImage(*Store, mkLabyrinth);
  Temp.Write("22-12-2026_Hero_AutoSave.qrx", std::string(image.begin(), image.end()));
  for (int save = 0; save < 2; ++save) {
    const TAutoSaveResult result = AutoSave();
    ASSERT_TRUE(result.Saved);
    ASSERT_TRUE(result.BackedUp);
    EXPECT_EQ(Backups(), before) << "save " << save;
  }
}

TEST_F(MapBackupsTest, ACopyThatCannotBeMadeDoesNotStopTheSave) {
  Temp.Write("backups", "a file where the folder should be");
  Temp.Write("22-12-2026_Hero_AutoSave.qrx", "an older auto-save");
  const TAutoSaveResult result = AutoSave();
  EXPECT_TRUE(result.Saved);
  ASSERT_FALSE(result.BackedUp);
  EXPECT_NE(result.BackedUp.Message().find("backups"), std::string::npos)
      << result.BackedUp.Message();
  EXPECT_EQ(fs::file_size(Target), kLabFileBaseBytes);
}

TEST(MapBackups, CopiesAreToldApartByKind) {
  const struct {
    const char* Name;
    bool Lab, Castle, Forest;
  } names[] = {
      {"2026-12-22_06-30-00_22-12-2026_Hero_AutoSave.qrx", true, false, false},
      {"2026-12-22_06-30-00_22-12-2026_Hero_AutoSave_Castle.qrx", false, true, false},
      {"2026-12-22_06-30-00_22-12-2026_Hero_100x100_AutoSave.qrx", false, false, true},
      {"2026-12-22_06-30-00_22-12-2026_Hero.qrx", false, false, false},
      {"2026-12-22-06-30-00_22-12-2026_Hero_AutoSave.qrx", false, false, false},
      {"22-12-2026_Hero_AutoSave.qrx", false, false, false},
  };
  for (const auto& name : names) {
    EXPECT_EQ(IsAutoSaveBackupOf(name.Name, mkLabyrinth), name.Lab) << name.Name;
    EXPECT_EQ(IsAutoSaveBackupOf(name.Name, mkCastle), name.Castle) << name.Name;
    EXPECT_EQ(IsAutoSaveBackupOf(name.Name, mkForest), name.Forest) << name.Name;
  }
}

}  // namespace
}  // namespace kronvel

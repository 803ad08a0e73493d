/*
 * Checks that an auto-save first puts the file it is about to replace into a backup folder, and
 * which copies stay there. WriteAutoSave is run through the fixture's AutoSave on a temporary
 * folder, and Backups lists what is left. The tests cover the dated copy, the limit of twenty for
 * a map kind, saves that change nothing, a folder that cannot be made, and a file that knows more
 * cells than the maps. The last test checks how a copy's name tells its kind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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
    // With the error code passed in, a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Temp.Path("backups"), error))
      names.push_back(entry.path().filename().string());
    // Names begin with the date and time, year first, so sorting by name puts the earliest date
    // first.
    std::sort(names.begin(), names.end());
    return names;
  }
  TAutoSaveResult AutoSave() {
    return WriteAutoSave(*Store, mkLabyrinth, Target, Temp.Path("backups"));
  }
  std::time_t Written(const std::string& path) const {
    // Zeroed first, so a failed stat gives 0 rather than a random time.
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtime;
  }

  test::TTempFolder Temp;
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  // Built from Temp, so it has to be declared after it.
  const std::string Target = Temp.Path("22-12-2026_Hero_AutoSave.qrx");
};

TEST_F(MapBackupsTest, EachAutoSaveKeepsTheFileItReplacesAsADatedCopy) {
  ASSERT_TRUE(AutoSave().Saved);
  EXPECT_TRUE(Backups().empty());  // there was nothing to keep
  // Content and time are read now because the second save replaces the file; its copy is named
  // after the time the old file was written, not the time of the copying.
  const std::string first = Temp.Read("22-12-2026_Hero_AutoSave.qrx");
  const std::time_t firstWritten = Written(Target);
  // Makes the maps differ from the file, without which the second save would copy nothing.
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
  // Counts on both sides of the limit. With the new copy added, 18 leaves 19, and 19, 20 and 21
  // all leave 20.
  for (const std::size_t before : {18u, 19u, 20u, 21u}) {
    SCOPED_TRACE(before);
    fs::remove_all(Temp.Path("backups"));
    for (std::size_t i = 0; i < before; ++i) {
      // The dates in the names are a minute apart and the files are written in the same order, so
      // the first ones are the oldest either way.
      Temp.Write("backups/" + BackupName("01-01-2000_Hero_AutoSave.qrx", 946684800 + 60 * i), "");
    }
    // The castle and forest copies bear the earliest dates, so they would be the first to go if
    // the pruning did not keep to its own kind.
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
    // With 21 copies before, 20 are left: the last 19 of the old ones and the new one, so the two
    // oldest went.
    ASSERT_EQ(lab.size(), std::min<std::size_t>(before + 1, 20));
    // The oldest went, the new copy is the last.
    EXPECT_TRUE(std::equal(lab.begin(), lab.end() - 1, labBefore.end() - (lab.size() - 1)));
    EXPECT_NE(lab.back().find("22-12-2026_Hero_AutoSave.qrx"), std::string::npos);
    for (const std::string& other : others)
      EXPECT_TRUE(fs::exists(Temp.Path("backups/" + other))) << other;
  }
}

TEST_F(MapBackupsTest, CopiesAreCountedByWhenTheyWereWrittenAndFutureOnesLast) {
  const std::time_t now = std::time(nullptr);
  const std::time_t year2099 = 4070908800;
  // The new copy takes one of the twenty places, which leaves 19. Copies dated in the future go
  // first: 19 past and 1 future lose the future one, and 10 of each lose one future copy. In the
  // last row the names say 2099 but the files were written in the past, so they count as past.
  const struct {
    std::size_t Past, Future;
    bool PastNamed2099;  // names that say 2099, written in the past
    std::size_t PastLeft, FutureLeft;
  } cases[] = {
      {19, 0, false, 19, 0}, {20, 0, false, 19, 0},  {21, 0, false, 19, 0},
      {0, 19, false, 0, 19}, {0, 20, false, 0, 19},  {0, 21, false, 0, 19},
      {19, 1, false, 19, 0}, {10, 10, false, 10, 9}, {20, 0, true, 19, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Past << " past, " << c.Future << " future"
                                    << (c.PastNamed2099 ? ", named 2099" : ""));
    fs::remove_all(Temp.Path("backups"));
    std::vector<std::string> past, future;
    const auto copy = [&](std::time_t named, std::time_t written) {
      const std::string name = BackupName("01-01-2000_Hero_AutoSave.qrx", named);
      Temp.Write("backups/" + name, "");
      // The file clock need not count from the same start as time_t, so the time is set as a
      // distance from now.
      fs::last_write_time(Temp.Path("backups/" + name),
                          fs::file_time_type::clock::now() + std::chrono::seconds(written - now));
      return name;
    };
    for (std::size_t i = 0; i < c.Past; ++i) {
      // The first is an hour old and each next one a minute older, so the copies expected to stay
      // are at the front of the list.
      const std::time_t written = now - 3600 - 60 * static_cast<std::time_t>(i);
      past.push_back(
          copy(c.PastNamed2099 ? year2099 + 60 * static_cast<std::time_t>(i) : written, written));
    }
    for (std::size_t i = 0; i < c.Future; ++i) {
      const std::time_t written = year2099 + 60 * static_cast<std::time_t>(i);
      future.push_back(copy(written, written));
    }
    Temp.Write("22-12-2026_Hero_AutoSave.qrx", "an older auto-save");
    ASSERT_TRUE(AutoSave().BackedUp);
    const std::vector<std::string> left = Backups();
    const auto kept = [&](const std::vector<std::string>& names) {
      return std::count_if(names.begin(), names.end(), [&](const std::string& name) {
        return std::find(left.begin(), left.end(), name) != left.end();
      });
    };
    EXPECT_EQ(left.size(), std::min<std::size_t>(c.Past + c.Future + 1, 20));
    EXPECT_EQ(kept(past), static_cast<std::ptrdiff_t>(c.PastLeft));
    EXPECT_EQ(kept(future), static_cast<std::ptrdiff_t>(c.FutureLeft));
    // The oldest past copies are the ones gone; the new copy always stays.
    for (std::size_t i = 0; i < c.PastLeft; ++i)
      EXPECT_TRUE(fs::exists(Temp.Path("backups/" + past[i]))) << past[i];
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) {
                              // The older copies are all named after 01-01-2000, so this ending
                              // fits only the copy just made.
                              return name.ends_with("_22-12-2026_Hero_AutoSave.qrx");
                            }),
              1);
  }
}

TEST_F(MapBackupsTest, AnAutoSaveOverTheSameMapsCopiesAndPrunesNothing) {
  for (std::size_t i = 0; i < 20; ++i)
    Temp.Write("backups/" + BackupName("01-01-2000_Hero_AutoSave.qrx", 946684800 + 60 * i), "");
  const std::vector<std::string> before = Backups();
  // The very bytes a save of this store would write, put in place as the earlier auto-save.
  const std::vector<std::uint8_t> image = BuildMapFileImage(*Store, mkLabyrinth);
  Temp.Write("22-12-2026_Hero_AutoSave.qrx", std::string(image.begin(), image.end()));
  for (int save = 0; save < 2; ++save) {
    const TAutoSaveResult result = AutoSave();
    ASSERT_TRUE(result.Saved);
    // Having nothing to copy counts as success, and although twenty copies are there already, none
    // is removed.
    ASSERT_TRUE(result.BackedUp);
    EXPECT_EQ(Backups(), before) << "save " << save;
  }
}

TEST_F(MapBackupsTest, ACopyThatCannotBeMadeDoesNotStopTheSave) {
  // A plain file under the folder's name keeps the folder from being made.
  Temp.Write("backups", "a file where the folder should be");
  Temp.Write("22-12-2026_Hero_AutoSave.qrx", "an older auto-save");
  const TAutoSaveResult result = AutoSave();
  EXPECT_TRUE(result.Saved);
  ASSERT_FALSE(result.BackedUp);
  EXPECT_NE(result.BackedUp.Message().find("backups"), std::string::npos)
      << result.BackedUp.Message();
  EXPECT_EQ(fs::file_size(Target), kLabFileBaseBytes);
}

TEST_F(MapBackupsTest, AFileThatKnowsMoreCellsIsKeptApartOrNotReplaced) {
  // With 3 cells known in the store, a file knowing 2 or 3 is replaced after an ordinary copy, and
  // the save goes through even when the copy fails. A file knowing 4 must be kept apart first; if
  // that fails, it is not replaced.
  const struct {
    int KnownInFile;   // the store knows 3, and a marker the file lacks
    bool BlockCopies;  // a file where the backup folder should be
    bool Kept, Saved;
  } cases[] = {
      {2, false, false, true}, {3, false, false, true}, {4, false, true, true},
      {3, true, false, true},  {4, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.KnownInFile << (c.BlockCopies ? " blocked" : ""));
    fs::remove_all(Temp.Path("backups"));
    auto file = TMapStore::Create();
    for (int x = 1; x <= c.KnownInFile; ++x)
      file->CellAt(mkLabyrinth, 2, 5, x, 7).Known = 1;
    ASSERT_TRUE(WriteMapFile(*file, mkLabyrinth, Target));
    const std::string before = Temp.Read("22-12-2026_Hero_AutoSave.qrx");
    // Twenty dated copies already: the pruning must not take the kept one.
    for (int i = 0; i < 20; ++i)
      Temp.Write("backups/" + BackupName("21-12-2026_Hero_AutoSave.qrx", 946684800 + 60 * i), "");
    if (c.BlockCopies) {
      fs::remove_all(Temp.Path("backups"));
      Temp.Write("backups", "a file where the folder should be");
    }
    Store = TMapStore::Create();
    // These cells lie elsewhere than those in the file, so it is the number of known cells that is
    // compared, not which ones they are.
    for (int x = 1; x <= 3; ++x)
      Store->CellAt(mkLabyrinth, 0, 0, x, 1).Known = 1;
    Store->MarkersOf(mkLabyrinth, 0).Items.push_back({0, 1, 1, "mine"});

    const TAutoSaveResult result = AutoSave();
    EXPECT_EQ(result.KnownWritten, 3);
    EXPECT_EQ(bool(result.Saved), c.Saved) << result.Saved.Message();
    EXPECT_EQ(!result.KeptFuller.empty(), c.Kept);
    if (!c.Saved) {
      // The refused save must leave the file as it was, byte for byte.
      EXPECT_EQ(Temp.Read("22-12-2026_Hero_AutoSave.qrx"), before);
      EXPECT_NE(result.Saved.Message().find("knows 4 cells, the maps 3"), std::string::npos)
          << result.Saved.Message();
      continue;
    }
    EXPECT_EQ(result.KnownReplaced, c.Kept ? 4 : 0);
    if (c.BlockCopies)
      continue;
    const std::vector<std::string> copies = Backups();
    // The kept copy does not count towards the twenty, which makes 21. An ordinary copy does, so
    // the oldest one goes and 20 stay.
    EXPECT_EQ(copies.size(), c.Kept ? 21u : 20u);
    // The twenty earlier copies are named after 21-12-2026, so only the new one has this ending.
    const auto made = std::find_if(copies.begin(), copies.end(), [](const std::string& name) {
      return name.ends_with("_22-12-2026_Hero_AutoSave.qrx");
    });
    ASSERT_NE(made, copies.end());
    EXPECT_EQ(made->find("_kept_") != std::string::npos, c.Kept) << *made;
    EXPECT_EQ(Temp.Read("backups/" + *made), before);
    if (c.Kept) {
      EXPECT_EQ(result.KeptFuller, Temp.Path("backups/" + *made));
    }
  }
}

TEST(MapBackups, CopiesAreToldApartByKind) {
  // The last four names fit no kind: one lacks AutoSave, one has a dash where the date and time
  // are parted by an underscore, one has no date in front, and one is marked as kept. Since the
  // kept name belongs to no kind, pruning by kind passes it over.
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
      {"2026-12-22_06-30-00_kept_22-12-2026_Hero_AutoSave.qrx", false, false, false},
  };
  for (const auto& name : names) {
    EXPECT_EQ(IsAutoSaveBackupOf(name.Name, mkLabyrinth), name.Lab) << name.Name;
    EXPECT_EQ(IsAutoSaveBackupOf(name.Name, mkCastle), name.Castle) << name.Name;
    EXPECT_EQ(IsAutoSaveBackupOf(name.Name, mkForest), name.Forest) << name.Name;
  }
}

}  // namespace
}  // namespace kronvel

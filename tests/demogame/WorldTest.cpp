/*
 * Checks the world that TDemoWorld generates: walls, stairs, exits, traps, loot, mobs and the
 * files it dumps. One world of seed 11 is made for the whole suite and only read, so the tests can
 * run in any order. The tests that go over the maps take sizes and counts from TMapStore and read
 * cells through one static helper, with maps and levels counted from 0 and x and y from 1.
 * SameCells compares two stores byte by byte; the seed test and the test of the dumped files both
 * rest on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <regex>
#include <set>

#include <unistd.h>

#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "demogame/TDemoWorld.h"
#include "map/MapFile.h"
#include "pages/MobList.h"
#include "route/TLevelRouteFinder.h"

namespace kronvel::demogame {
namespace {

// The loops over the whole world run through this list, so a map kind that is not in it goes
// unchecked.
constexpr std::array<TMapKind, 3> kKinds = {mkLabyrinth, mkCastle, mkForest};

class DemoWorldTest : public ::testing::Test {
 protected:
  // release() takes the world away from the pointer that owned it; from here the raw static
  // pointer owns it until TearDownTestSuite deletes it.
  static void SetUpTestSuite() { World = TDemoWorld::Generate(11).release(); }
  static void TearDownTestSuite() { delete World; }

  static const TMapCell& Cell(TMapKind kind, int map, int level, int x, int y) {
    return World->Truth().CellAt(kind, map, level, x, y);
  }

  static TDemoWorld* World;
};
TDemoWorld* DemoWorldTest::World = nullptr;

// True only when each byte of the three cell blocks agrees. sizeof on a returned reference gives
// the size of the whole object it refers to, so these accessors must go on returning references to
// the arrays and not pointers. Other state of the stores, such as markers or the selected map, is
// not compared.
bool SameCells(const TMapStore& a, const TMapStore& b) {
  return std::memcmp(&a.LevelSets(mkLabyrinth), &b.LevelSets(mkLabyrinth),
                     sizeof a.LevelSets(mkLabyrinth)) == 0 &&
         std::memcmp(&a.LevelSets(mkCastle), &b.LevelSets(mkCastle),
                     sizeof a.LevelSets(mkCastle)) == 0 &&
         std::memcmp(&a.Forests(), &b.Forests(), sizeof a.Forests()) == 0;
}

TEST_F(DemoWorldTest, TheSeedDecidesTheWorld) {
  EXPECT_TRUE(SameCells(World->Truth(), TDemoWorld::Generate(11)->Truth()));
  // One differing byte is enough here; this catches a generator that ignores its seed, which the
  // line above would let pass.
  EXPECT_FALSE(SameCells(World->Truth(), TDemoWorld::Generate(12)->Truth()));
}

// Both faces of a wall agree, the border is closed, every playable cell is
// known, and every cell of a level is reached from any other over sides a
// player can pass.
TEST_F(DemoWorldTest, LevelsAreConsistentAndConnected) {
  for (TMapKind kind : kKinds) {
    const int size = TMapStore::MapSize(kind);
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
        // One flag per cell, at (x - 1) * size + (y - 1), so the start cell (1, 1) has index 0. A
        // cell is marked when it is queued and not when it is taken out, so it is queued once and
        // counted once.
        std::vector<bool> reached(static_cast<std::size_t>(size * size), false);
        std::deque<std::pair<int, int>> queue = {{1, 1}};
        reached[0] = true;
        int count = 0;
        while (!queue.empty()) {
          const auto [x, y] = queue.front();
          queue.pop_front();
          ++count;
          const TMapCell& cell = Cell(kind, map, level, x, y);
          ASSERT_EQ(cell.Known, 1);
          // The border has to be proved closed before the neighbours are looked up: an index is
          // computed for places outside the map too, and only the wall keeps it from being used.
          // With size 10, the cell below (3, 10) would get 2 * 10 + 10 = 30, which is the index of
          // (4, 1).
          ASSERT_TRUE(x > 1 || cell.Left == wkWall);
          ASSERT_TRUE(y > 1 || cell.Top == wkWall);
          ASSERT_TRUE(x < size || cell.Right == wkWall);
          ASSERT_TRUE(y < size || cell.Bottom == wkWall);
          // Each shared side is compared once, from the cell on its left or above it; the last
          // column and row have no neighbour there.
          if (x < size) {
            ASSERT_EQ(cell.Right, Cell(kind, map, level, x + 1, y).Left);
          }
          if (y < size) {
            ASSERT_EQ(cell.Bottom, Cell(kind, map, level, x, y + 1).Top);
          }
          const std::array<std::tuple<TWallKind, int, int>, 4> ways = {{{cell.Top, x, y - 1},
                                                                        {cell.Right, x + 1, y},
                                                                        {cell.Bottom, x, y + 1},
                                                                        {cell.Left, x - 1, y}}};
          for (const auto& [side, nx, ny] : ways) {
            const std::size_t index = static_cast<std::size_t>((nx - 1) * size + (ny - 1));
            // Since both faces of a side were found equal, a way that can be passed can be passed
            // back as well. Reaching all cells from (1, 1) therefore proves that any two cells are
            // connected.
            if (IsPassable(side) && !reached[index]) {
              reached[index] = true;
              queue.emplace_back(nx, ny);
            }
          }
        }
        // The count holds the cells taken from the queue, so a smaller number means that part of
        // the level is cut off.
        ASSERT_EQ(count, size * size) << "kind " << kind << " map " << map << " level " << level;
      }
    }
  }
}

TEST_F(DemoWorldTest, EveryKindOfMapHasEverySideThePagesShow) {
  const std::set<TWallKind> shown = {wkPassage,   wkWall,       wkRedDoor,  wkGreenDoor, wkBlueDoor,
                                     wkWhiteDoor, wkSimpleDoor, wkIronDoor, wkGoldDoor};
  for (TMapKind kind : kKinds) {
    // Sides are pooled over all maps and levels of a kind, so no single map has to show all nine.
    // Comparing whole sets fails both for a side that never occurs and for one that is not in the
    // list.
    std::set<TWallKind> found;
    const int size = TMapStore::MapSize(kind);
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
        for (int x = 1; x <= size; ++x) {
          for (int y = 1; y <= size; ++y) {
            const TMapCell& cell = Cell(kind, map, level, x, y);
            found.insert({cell.Top, cell.Right, cell.Bottom, cell.Left});
          }
        }
      }
    }
    EXPECT_EQ(found, shown) << "kind " << kind;
  }
}

// A descent on one level is a way up on the same cell of the level below;
// every level has an exit, the entrance among them.
TEST_F(DemoWorldTest, StairsPairUpAndEveryLevelHasAnExit) {
  for (TMapKind kind : kKinds) {
    const int size = TMapStore::MapSize(kind);
    const int levels = TMapStore::LevelCount(kind);
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      const TCellPlace entrance = World->Entrance(kind, map);
      EXPECT_EQ(entrance.Level, 0);
      EXPECT_EQ(World->CellAt(entrance).Exit, 1);
      for (int level = 0; level < levels; ++level) {
        int exits = 0;
        int descents = 0;
        for (int x = 1; x <= size; ++x) {
          for (int y = 1; y <= size; ++y) {
            const TMapCell& cell = Cell(kind, map, level, x, y);
            // Adding the fields counts cells as long as Exit and WayDown hold 0 or 1.
            exits += cell.Exit;
            descents += cell.WayDown;
            // The level test comes first, so no level under the lowest is ever read; there the
            // value is false and any descent fails the check.
            const bool below = level + 1 < levels && Cell(kind, map, level + 1, x, y).WayUp != 0;
            EXPECT_EQ(cell.WayDown != 0, below);
            // The stairs up of the other levels are compared from the level above them. The top
            // level has none above it, so it needs a check of its own.
            if (level == 0) {
              EXPECT_EQ(cell.WayUp, 0);
            }
          }
        }
        EXPECT_GE(exits, 1);
        // Two descents on each level but the lowest: a map of three levels must give 2, 2 and 0.
        EXPECT_EQ(descents, level + 1 < levels ? 2 : 0);
      }
    }
  }
}

// From the entrance of every labyrinth and castle the player can go down the
// stairs, level by level, to an exit on the lowest level, through the doors
// he can open.
TEST_F(DemoWorldTest, StairsLeadFromTheEntranceToAnExitOnTheLowestLevel) {
  const TDoorOptions openable;  // iron and gold doors not
  for (TMapKind kind : {mkLabyrinth, mkCastle}) {
    const int size = TMapStore::MapSize(kind);
    const int lowest = TMapStore::LevelCount(kind) - 1;
    // The finder is given no map number: it works on the map selected in the store. World's own
    // store is not to be changed, so the cells are copied into one where a map can be selected;
    // forests are left out because the loop does not visit them.
    auto store = TMapStore::Create();
    store->LevelSets(mkLabyrinth) = World->Truth().LevelSets(mkLabyrinth);
    store->LevelSets(mkCastle) = World->Truth().LevelSets(mkCastle);
    store->MapKind = kind;
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " map " + std::to_string(map));
      store->SetSelectedIndex(kind, map);
      const TCellPlace entrance = World->Entrance(kind, map);
      TLevelCell exit;
      // If the lowest level has several exits, the last one in this order becomes the target.
      for (int x = 1; x <= size; ++x) {
        for (int y = 1; y <= size; ++y) {
          if (Cell(kind, map, lowest, x, y).Exit != 0)
            exit = {lowest, x, y};
        }
      }
      ASSERT_EQ(exit.Level, lowest);
      TLevelRouteFinder finder;
      TLevelRoute route;
      ASSERT_TRUE(finder.FindRoute(*store, {0, entrance.X, entrance.Y}, exit,
                                   {.PassDoors = true, .PassTraps = true, .Doors = &openable},
                                   route));
      int descents = 0;
      for (const TLevelPoint& point : route.Points)
        descents += point.Stair == ssDown ? 1 : 0;
      // A map with four levels has lowest = 3 and needs exactly three steps down; a route that
      // climbs and descends again would have more.
      EXPECT_EQ(descents, lowest);
    }
  }
}

TEST_F(DemoWorldTest, TrapsOfEveryPictureAndFlagsOnlyInCastles) {
  for (TMapKind kind : kKinds) {
    std::set<int> trapKinds;
    int flags = 0;
    const int size = TMapStore::MapSize(kind);
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
        for (int x = 1; x <= size; ++x) {
          for (int y = 1; y <= size; ++y) {
            const TMapCell& cell = Cell(kind, map, level, x, y);
            if (cell.Trap != 0)
              trapKinds.insert(cell.TrapKind);
            // Kind 0 is also the kind of a real trap, so TrapKind says nothing until Trap has been
            // looked at. Cells without a trap must still hold the fixed blank value of their map
            // kind.
            if (cell.Trap == 0) {
              EXPECT_EQ(cell.TrapKind, kind == mkForest ? kTrapKindForestBlank : 0);
            }
            if (cell.Flag != 0) {
              ++flags;
              EXPECT_EQ(cell.Trap, 0);
            }
          }
        }
      }
    }
    const std::set<int> expected = kind == mkForest ? std::set<int>{} : std::set<int>{0, 1, 2, 3};
    EXPECT_EQ(trapKinds, expected);
    // Checks both directions: castles must have at least one flag, labyrinths and forests none.
    EXPECT_EQ(flags > 0, kind == mkCastle);
  }
}

TEST_F(DemoWorldTest, LootAndMobsLieInTheirCells) {
  // One digit in brackets, a blank and at least one more character, over the whole text: "(2) x"
  // matches, "(12) x" and "(2) " do not.
  const std::regex lootText(R"(\(\d\) .+)");
  const std::vector<std::string>& names = TDemoWorld::MobNames();
  for (TMapKind kind : kKinds) {
    const TCellPlace entrance = World->Entrance(kind, 0);
    // Must be an assert: the first entry of this list is used as an index just below.
    ASSERT_FALSE(World->LootAt(entrance).empty());
    ASSERT_FALSE(World->MobsAt(entrance).empty());
    const std::string& text =
        World->Loot()[static_cast<std::size_t>(World->LootAt(entrance)[0])].Text;
    EXPECT_EQ(text.find("Сундук"), std::string::npos) << text;
  }
  for (std::size_t i = 0; i < World->Loot().size(); ++i) {
    const TLootItem& item = World->Loot()[i];
    EXPECT_TRUE(std::regex_match(item.Text, lootText)) << item.Text;
    // LootAt gives indexes into Loot(), so the item's own index must be in the list kept for its
    // place.
    const std::vector<int>& here = World->LootAt(item.Place);
    EXPECT_NE(std::find(here.begin(), here.end(), static_cast<int>(i)), here.end());
  }
  for (const TMobEntry& mob : World->Mobs()) {
    EXPECT_NE(std::find(names.begin(), names.end(), mob.Name), names.end());
  }
}

// The program knows a mob only by the names of its mob file: each mob the
// demo shows is one the shipped file lists, so hints show it and the attack
// key finds it.
TEST_F(DemoWorldTest, EveryMobIsListedInTheShippedMobFile) {
  TMobList shipped;
  ASSERT_TRUE(LoadMobList(KRONVEL_SHIPPED_MOB_FILE, shipped));
  std::set<std::string> shown;
  for (const TMobEntry& mob : World->Mobs()) {
    EXPECT_NE(FindMob(shipped, mob.Name), nullptr) << mob.Name;
    shown.insert(mob.Name);
  }
  // Without this the loop above would also pass for a world with no mobs or with one name
  // repeated.
  EXPECT_GT(shown.size(), 5u);
  // Names that no mob of this world happens to carry are checked too, since another seed may use
  // them.
  for (const std::string& name : TDemoWorld::MobNames())
    EXPECT_NE(FindMob(shipped, name), nullptr) << name;
}

TEST_F(DemoWorldTest, DumpedTruthLoadsAsMapFiles) {
  // The process id keeps test runs going on at the same time out of each other's folder; the
  // removal clears what an earlier process with the same id may have left.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("demogame_truth_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(World->DumpTruth(folder.string()));
  auto loaded = TMapStore::Create();
  const std::array<std::pair<TMapKind, const char*>, 3> files = {
      {{mkLabyrinth, TDemoWorld::kLabyrinthFile},
       {mkCastle, TDemoWorld::kCastleFile},
       {mkForest, TDemoWorld::kForestFile}}};
  for (const auto& [kind, name] : files) {
    const TStatus status = LoadMapFile(*loaded, kind, (folder / name).string());
    ASSERT_TRUE(status) << status.Message();
    EXPECT_TRUE(loaded->MarkersOf(kind, 0).Items.empty());
  }
  // Compared only after all three files are loaded, since SameCells looks at the three kinds
  // together.
  EXPECT_TRUE(SameCells(*loaded, World->Truth()));
  const auto mobs = ReadWholeFile((folder / TDemoWorld::kMobFile).string(), 1 << 16);
  ASSERT_TRUE(mobs);
  std::string expected;
  // Every name ends with CR LF, the last one too, and the order is that of MobNames(); the bytes
  // of the file are Windows-1251 and are converted before the comparison.
  for (const std::string& name : TDemoWorld::MobNames())
    expected += name + "\r\n";
  EXPECT_EQ(Cp1251ToUtf8(std::string(mobs->begin(), mobs->end())), expected);
  // A folder that cannot be made is reported, not ignored.
  EXPECT_FALSE(World->DumpTruth((folder / TDemoWorld::kMobFile / "below").string()));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kronvel::demogame

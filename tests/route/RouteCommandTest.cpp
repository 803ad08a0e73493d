/*
 * Runs the map tool's route command as a separate process and checks its exit status and output.
 * The fixture writes a small castle map into a folder of its own, Route runs the tool on the file
 * named by MapPath, and TearDown removes the folder. The cases tell apart status 0 for a printed
 * route, 1 for no route or an unsuitable map file, and 2 for a bad command line.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RouteTestMaps.h"
#include "map/MapFile.h"

namespace kronvel {
namespace {

// Status stays -1 unless the process exited normally, so a crash cannot pass for one of the tool's
// own exit codes.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RouteCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel out of each other's files.
    Folder = std::filesystem::temp_directory_path() /
             ("kronvel-route-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder);
    // Castle 1, level 2: a corridor down column 3 from row 3 to row 6, with a
    // red door between rows 5 and 6 and a trap on (3, 3).
    auto store = TMapStore::Create();
    store->MapKind = mkCastle;
    store->CastleIndex = 1;
    for (int y = 3; y < 6; ++y) {
      // Direction 3 is down, and the facing side of the cell below is set as well. The loop covers
      // y = 3, 4 and 5, so the last side, between rows 5 and 6, gets the door.
      testing::SetSide(*store, 2, 3, y, 3, y == 5 ? wkRedDoor : wkPassage);
    }
    store->CellAt(mkCastle, 1, 2, 3, 3).Trap = 1;
    MapPath = (Folder / "castle.qrx").string();
    ASSERT_TRUE(WriteMapFile(*store, mkCastle, MapPath).Ok());
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Uses MapPath as it is at the time of the call, so a test can point it at another file first.
  // Each call overwrites the two output files of the one before.
  TRun Route(const std::string& options) {
    const std::string out = (Folder / "out.txt").string();
    const std::string err = (Folder / "err.txt").string();
    const std::string command = std::string(KRONVEL_MAPTOOL) + " route " + options + " " + MapPath +
                                " > " + out + " 2> " + err;
    TRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be extracted.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    return run;
  }

  std::filesystem::path Folder;
  std::string MapPath;
};

TEST_F(RouteCommandTest, PrintsTheRouteText) {
  const TRun run = Route("--kind castle --map 1 --level 2 --start 3,4 --finish 3,5");
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The route is printed from the finish back to the start, with a space before each point.
  EXPECT_EQ(run.Out, " 3x5 3x4\n");
}

TEST_F(RouteCommandTest, DoorsAndTrapsFollowTheFlags) {
  const std::string cells = "--kind castle --map 1 --level 2 --start 3,3 --finish 3,6";
  const TRun blocked = Route(cells);
  EXPECT_EQ(blocked.Status, 1);
  EXPECT_EQ(blocked.Out, "");
  EXPECT_EQ(blocked.Err, "no route\n");
  EXPECT_EQ(Route(cells + " --pass-doors").Status, 1);  // the start is a trap
  EXPECT_EQ(Route(cells + " --pass-traps").Status, 1);  // the red door
  const TRun both = Route(cells + " --pass-doors --pass-traps");
  EXPECT_EQ(both.Status, 0) << both.Err;
  EXPECT_EQ(both.Out, " 3x6 3x5 3x4 3x3\n");
}

TEST_F(RouteCommandTest, MapAndLevelDefaultToZero) {
  // The corridor is in map 1 at level 2. With both options left out the search runs on map 0,
  // level 0, where nothing was drawn, and finds no route.
  EXPECT_EQ(Route("--kind castle --start 3,4 --finish 3,5").Status, 1);
}

TEST_F(RouteCommandTest, ForestMapsHaveOneLevel) {
  auto store = TMapStore::Create();
  store->MapKind = mkForest;
  store->ForestIndex = 7;
  testing::SetSide(*store, 0, 50, 50, 2, wkPassage);
  MapPath = (Folder / "forest.qrx").string();
  ASSERT_TRUE(WriteMapFile(*store, mkForest, MapPath).Ok());
  // The passage was drawn at level 0, yet the route is found with level 5, so the level is ignored
  // for forests. The map number still counts: without it the last call looks in forest 0 instead
  // of 7 and fails.
  const TRun run = Route("--kind forest --map 7 --level 5 --start 50,50 --finish 51,50");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, " 51x50 50x50\n");
  EXPECT_EQ(Route("--kind forest --start 50,50 --finish 51,50").Status, 1);
}

TEST_F(RouteCommandTest, RefusesBadCommandLines) {
  // In turn: no start, a start without a row, a row that is not a number, a map number out of
  // range and a level out of range.
  for (const std::string options :
       {"--kind castle --finish 3,5", "--kind castle --start 3 --finish 3,5",
        "--kind castle --start 3,x --finish 3,5", "--kind castle --map 4 --start 3,4 --finish 3,5",
        "--kind castle --level 10 --start 3,4 --finish 3,5"}) {
    EXPECT_EQ(Route(options).Status, 2) << options;
  }
  // The file must be a castle map file.
  EXPECT_EQ(Route("--kind forest --start 3,4 --finish 3,5").Status, 1);
}

}  // namespace
}  // namespace kronvel

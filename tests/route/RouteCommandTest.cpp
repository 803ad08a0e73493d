/*
 * Runs the map tool's route command as a separate process and checks its exit status and printed
 * text. A fixture writes a small map file into a temporary folder, Route starts the tool on
 * whatever file MapPath names, and the test compares the captured result. The statuses expected
 * are 0 for a printed route, 1 when a well-formed command yields none, and 2 for a refused command
 * line. Routes are printed from the finish back to the start.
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

struct TRun {
  // Stays -1 unless the process exits normally, a value none of the tests expects.
  int Status = -1;
  std::string Out;
  std::string Err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RouteCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running at the same time out of each
    // other's folders, which TearDown deletes whole.
    Folder = std::filesystem::temp_directory_path() /
             ("kronvel-route-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder);
    // Castle 1, level 2: a corridor down column 3 from row 3 to row 6, with a
    // red door between rows 5 and 6 and a trap on (3, 3).
    auto store = TMapStore::Create();
    store->MapKind = mkCastle;
    // SetSide is given a level but no map number, so the castle has to be selected before the
    // sides are set.
    store->CastleIndex = 1;
    // Direction 3 is down, so y = 3 and 4 open the sides 3-4 and 4-5, and y = 5 puts the door
    // between rows 5 and 6.
    for (int y = 3; y < 6; ++y) {
      testing::SetSide(*store, 2, 3, y, 3, y == 5 ? wkRedDoor : wkPassage);
    }
    store->CellAt(mkCastle, 1, 2, 3, 3).Trap = 1;
    MapPath = (Folder / "castle.qrx").string();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs the tool on a map
    // that was not written; TearDown still runs.
    ASSERT_TRUE(WriteMapFile(*store, mkCastle, MapPath).Ok());
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // MapPath is read at the time of the call, so a test can write another map and point MapPath at
  // it first. The redirections truncate both files, so a second run never sees the text of the
  // first.
  TRun Route(const std::string& options) {
    const std::string out = (Folder / "out.txt").string();
    const std::string err = (Folder / "err.txt").string();
    const std::string command = std::string(KRONVEL_MAPTOOL) + " route " + options + " " + MapPath +
                                " > " + out + " 2> " + err;
    TRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A shell that
    // cannot find the tool exits with 127, which matches neither the 1 nor the 2 the failure tests
    // expect.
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
  EXPECT_EQ(run.Out, " 3x5 3x4\n");
}

TEST_F(RouteCommandTest, DoorsAndTrapsFollowTheFlags) {
  // This route needs both flags: it leaves the trapped cell (3,3) and crosses the red door into
  // (3,6). Either flag alone still leaves one obstacle.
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
  // The same cells are joined on castle 1, level 2, so status 1 shows that the omitted options did
  // not pick up the castle selected when the file was written.
  EXPECT_EQ(Route("--kind castle --start 3,4 --finish 3,5").Status, 1);
}

TEST_F(RouteCommandTest, ForestMapsHaveOneLevel) {
  auto store = TMapStore::Create();
  store->MapKind = mkForest;
  store->ForestIndex = 7;
  testing::SetSide(*store, 0, 50, 50, 2, wkPassage);
  MapPath = (Folder / "forest.qrx").string();
  ASSERT_TRUE(WriteMapFile(*store, mkForest, MapPath).Ok());
  // The passage is stored on level 0, yet --level 5 finds it, because a forest search disregards
  // the level. The map number does count: the last command falls back to map 0 and finds nothing.
  const TRun run = Route("--kind forest --map 7 --level 5 --start 50,50 --finish 51,50");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, " 51x50 50x50\n");
  EXPECT_EQ(Route("--kind forest --start 50,50 --finish 51,50").Status, 1);
}

// Castle 0: level 0 (1,1)-(2,1) with a way down on (2,1), known from above
// only; level 1 (2,1)-(3,1) with an exit on (3,1) and a way down on (3,1);
// level 2 (3,1)-(4,1) with an exit on (4,1).
class LevelRouteCommandTest : public RouteCommandTest {
 protected:
  void SetUp() override {
    // The base SetUp creates Folder, which the path below needs; its castle.qrx is left unused
    // once MapPath changes.
    RouteCommandTest::SetUp();
    auto store = TMapStore::Create();
    store->MapKind = mkCastle;
    testing::FillSides(*store, 0, wkWall);
    testing::SetSide(*store, 0, 1, 1, 2, wkPassage);
    testing::SetSide(*store, 1, 2, 1, 2, wkPassage);
    testing::SetSide(*store, 2, 3, 1, 2, wkPassage);
    store->CellAt(mkCastle, 0, 0, 2, 1).WayDown = 1;
    store->CellAt(mkCastle, 0, 1, 3, 1).WayDown = 1;
    // This matches the way down on level 1, so (3,1) can be used in both directions. Cell (2,1) on
    // level 1 has no such mark, which makes the step from level 0 one-way.
    store->CellAt(mkCastle, 0, 2, 3, 1).WayUp = 1;
    store->CellAt(mkCastle, 0, 1, 3, 1).Exit = 1;
    store->CellAt(mkCastle, 0, 2, 4, 1).Exit = 1;
    MapPath = (Folder / "levels.qrx").string();
    ASSERT_TRUE(WriteMapFile(*store, mkCastle, MapPath).Ok());
  }
};

TEST_F(LevelRouteCommandTest, PrintsTheRouteAcrossLevels) {
  const TRun down = Route("--kind castle --start 1,1 --finish 4,1 --finish-level 2");
  EXPECT_EQ(down.Status, 0) << down.Err;
  // Points read level, column, row: 2x4x1 is level 2, cell (4,1). Changing level is a step of its
  // own that keeps the cell, as in 1x3x1 to 2x3x1.
  EXPECT_EQ(down.Out, " 2x4x1 2x3x1 1x3x1 1x2x1 0x2x1 0x1x1\n");
  const TRun up = Route("--kind castle --level 2 --start 4,1 --finish 2,1 --finish-level 1");
  EXPECT_EQ(up.Status, 0) << up.Err;
  EXPECT_EQ(up.Out, " 1x2x1 1x3x1 2x3x1 2x4x1\n");
  // Within one level the options give the route with the levels named.
  const TRun flat = Route("--kind castle --level 1 --start 2,1 --finish 3,1 --finish-level 1");
  EXPECT_EQ(flat.Out, " 1x3x1 1x2x1\n");
}

TEST_F(LevelRouteCommandTest, GoesToTheNearestExit) {
  const TRun run = Route("--kind castle --start 1,1 --to-exit");
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The exit on level 1 is three steps away, the one on level 2 five.
  EXPECT_EQ(run.Out, " 1x3x1 1x2x1 0x2x1 0x1x1\n");
  // From the first exit the start does not count: on to the next one.
  const TRun on = Route("--kind castle --level 1 --start 3,1 --to-exit");
  EXPECT_EQ(on.Out, " 2x4x1 2x3x1 1x3x1\n");
}

TEST_F(LevelRouteCommandTest, NoRouteIsStatusOneWithNothingPrinted) {
  // The way down on level 0 is not known from below.
  for (const std::string options :
       {"--kind castle --level 1 --start 2,1 --finish 1,1 --finish-level 0",
        "--kind castle --level 3 --start 1,1 --to-exit"}) {
    // The first command would have to climb at (2,1), and the second starts on a level without an
    // exit or a way off it.
    const TRun run = Route(options);
    EXPECT_EQ(run.Status, 1) << options;
    EXPECT_EQ(run.Out, "") << options;
    EXPECT_EQ(run.Err, "no route\n") << options;
  }
}

// Without the options a route stays on its level and prints as it always did,
// though a way over the next level would be as short.
TEST_F(LevelRouteCommandTest, WithoutTheOptionsTheRouteKeepsToItsLevel) {
  EXPECT_EQ(Route("--kind castle --level 1 --start 2,1 --finish 3,1").Out, " 3x1 2x1\n");
  // Cell (4,1) is joined to its neighbour only on level 2; on level 0 walls close it off.
  EXPECT_EQ(Route("--kind castle --start 1,1 --finish 4,1").Status, 1);
}

TEST_F(LevelRouteCommandTest, RefusesBadLevelOptions) {
  for (const std::string options : {"--kind castle --start 1,1 --finish 4,1 --finish-level 10",
                                    "--kind castle --start 1,1 --finish 4,1 --finish-level -1",
                                    "--kind castle --start 1,1 --finish 4,1 --finish-level x",
                                    "--kind castle --start 1,1 --finish-level 2",
                                    "--kind castle --start 1,1 --to-exit --finish 4,1",
                                    "--kind castle --start 1,1 --to-exit --finish-level 2"}) {
    EXPECT_EQ(Route(options).Status, 2) << options;
  }
  // Level 9 is the highest accepted, so this command is valid and merely finds no route, where 10
  // above is refused.
  EXPECT_EQ(Route("--kind castle --start 1,1 --finish 4,1 --finish-level 9").Status, 1);
}

TEST_F(RouteCommandTest, RefusesBadCommandLines) {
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

/*
 * Runs the map tool as a separate process and judges it by its exit code, its printed text and the
 * files it leaves. Input files come either from the tool's own new command or from a TMapStore
 * that a test fills and saves with WriteMapFile. The fixture supplies the temporary paths and
 * starts the tool. The expected codes are 0 for success, 1 for input or a run that fails and 2 for
 * a command line the tool cannot accept. Gtest builds a new fixture for each test, so a test has
 * to make the files it reads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TFifoWatchdog.h"
#include "TTempFolder.h"

#include "RunProcess.h"
#include "core/FileIo.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;
using test::TProcessResult;

class MapToolTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return Temp.Path(name); }
  TProcessResult Tool(const std::vector<std::string>& arguments) const {
    return RunProcess(KRONVEL_MAPTOOL, arguments);
  }

  test::TTempFolder Temp;
  // Must stay below Temp: members are initialised in declaration order, and this initialiser
  // already calls Temp.Path.
  const fs::path Folder{Temp.Path("")};
};

TEST_F(MapToolTest, NewWritesTheBlankFileOfEachKind) {
  const struct {
    const char* Kind;
    std::uintmax_t Size;
  } kinds[] = {{"lab", 704200}, {"castle", 704200}, {"forest", 880052}};
  for (const auto& kind : kinds) {
    const std::string out = PathOf(std::string(kind.Kind) + ".qrx");
    const TProcessResult result = Tool({"new", "--kind", kind.Kind, "-o", out});
    // Stops the test on failure, because fs::file_size throws when the file does not exist. The
    // cell command below also relies on the forest file made here.
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(fs::file_size(out), kind.Size);
  }
  const TProcessResult cell = Tool({"cell", "--kind", "forest", "--map", "7", "--level", "3", "--x",
                                    "100", "--y", "1", PathOf("forest.qrx")});
  ASSERT_EQ(cell.ExitCode, 0) << cell.Err;
  // The numbers follow the order of a TMapCell initialiser, as the merge test shows. Here two
  // sides are 1 (wkWall) and two are 6 (wkUnknown), so even a blank map has walls at this place.
  // The ninth number is 255 in a blank forest cell.
  EXPECT_EQ(cell.Out, "1 1 6 6 0 0 0 0 255 0 0\n");
}

TEST_F(MapToolTest, InfoCountsKnownCellsAndListsMarkers) {
  auto store = TMapStore::Create();
  store->CellAt(mkCastle, 1, 2, 40, 40).Known = 1;
  store->CellAt(mkCastle, 1, 2, 1, 1).Known = 1;
  // The index 1 selects the castle, and the item holds level, x, y and text. The tool prints the
  // castle first, which gives "1 2 40 40" before the text.
  store->CastleMarkers[1].Items.push_back({2, 40, 40, "Флаг врага"});
  ASSERT_TRUE(WriteMapFile(*store, mkCastle, PathOf("castle.qrx")));
  const TProcessResult result = Tool({"info", "--kind", "castle", PathOf("castle.qrx")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_NE(result.Out.find("map 1 level 2: known 2, markers 1\n"), std::string::npos)
      << result.Out;
  EXPECT_NE(result.Out.find("map 1 level 1: known 0, markers 0\n"), std::string::npos);
  // The newlines on both sides pin the whole line, so extra text before or after the marker would
  // fail. The Cyrillic text must come out with the same bytes as in this source.
  EXPECT_NE(result.Out.find("\n1 2 40 40 Флаг врага\n"), std::string::npos);
}

TEST_F(MapToolTest, PackThenMergeBringsAnotherPlayersCells) {
  auto theirs = TMapStore::Create();
  theirs->CellAt(mkLabyrinth, 2, 4, 7, 8) = {wkWall, wkRedDoor, wkPassage, wkUnknown, 0, 1,
                                             0,      0,         0,         1,         0};
  ASSERT_TRUE(WriteMapFile(*theirs, mkLabyrinth, PathOf("theirs.qrx")));
  auto mine = TMapStore::Create();
  // A marker in labyrinth 0, far from the cell in labyrinth 2, shows at the end that the merge
  // keeps what the first file had.
  mine->LabMarkers[0].Items.push_back({0, 1, 1, "mine"});
  ASSERT_TRUE(WriteMapFile(*mine, mkLabyrinth, PathOf("mine.qrx")));

  ASSERT_EQ(
      Tool({"pack", "--kind", "lab", PathOf("theirs.qrx"), "-o", PathOf("theirs.mrg")}).ExitCode,
      0);
  const TProcessResult merge = Tool({"merge", "--kind", "lab", PathOf("mine.qrx"),
                                     PathOf("theirs.mrg"), "-o", PathOf("merged.qrx")});
  ASSERT_EQ(merge.ExitCode, 0) << merge.Err;
  const TProcessResult cell = Tool({"cell", "--kind", "lab", "--map", "2", "--level", "4", "--x",
                                    "7", "--y", "8", PathOf("merged.qrx")});
  // The initialiser above in numbers: wkWall 1, wkRedDoor 2, wkPassage 0, wkUnknown 6, then the
  // seven remaining values unchanged.
  EXPECT_EQ(cell.Out, "1 2 0 6 0 1 0 0 0 1 0\n");
  auto merged = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*merged, mkLabyrinth, PathOf("merged.qrx")));
  EXPECT_EQ(merged->LabMarkers[0].Items.size(), 1u);
}

TEST_F(MapToolTest, RefusedInputsExitOneAndWriteNothing) {
  ASSERT_TRUE(WriteFileAtomically(PathOf("junk.qrx"), std::string(1000, 'j')));
  ASSERT_EQ(Tool({"new", "--kind", "forest", "-o", PathOf("forest.qrx")}).ExitCode, 0);
  // Lab and castle files have the same size, 704200 bytes, so the wrong-kind rows use the forest
  // file of 880052 bytes. In the first merge row the first input is good, so the refusal must come
  // from the second. Nothing creates missing.qrx.
  const std::vector<std::vector<std::string>> refused = {
      {"info", "--kind", "lab", PathOf("junk.qrx")},
      {"info", "--kind", "lab", PathOf("forest.qrx")},
      {"merge", "--kind", "forest", PathOf("forest.qrx"), PathOf("junk.qrx"), "-o",
       PathOf("out.qrx")},
      {"merge", "--kind", "lab", PathOf("junk.qrx"), PathOf("junk.qrx"), "-o", PathOf("out.qrx")},
      {"pack", "--kind", "castle", PathOf("forest.qrx"), "-o", PathOf("out.qrx")},
      {"cell", "--kind", "lab", "--map", "0", "--x", "1", "--y", "1", PathOf("missing.qrx")},
  };
  for (const auto& arguments : refused) {
    SCOPED_TRACE(arguments[0] + " " + arguments.back());
    const TProcessResult result = Tool(arguments);
    EXPECT_EQ(result.ExitCode, 1);
    // The error text must be exactly one line, and the next check wants a .qrx file named in it.
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_NE(result.Err.find(".qrx"), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(PathOf("out.qrx")));
  }
}

TEST_F(MapToolTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  // Opening a FIFO for reading normally blocks until a writer appears, so a tool that simply
  // opened it would hang. The watchdog has to exist before the first run, and Released tells
  // afterwards whether it had to step in.
  test::TFifoWatchdog pipe(PathOf("pipe"));
  ASSERT_TRUE(pipe.Made);
  ASSERT_EQ(Tool({"new", "--kind", "lab", "-o", PathOf("lab.qrx")}).ExitCode, 0);
  // Adjacent string literals are joined, so KRONVEL_TEST_DATA must expand to a literal. With a
  // regular file as the page, the pipe in the last two rows is reached through --mobs or --in.
  const std::string snapshot = KRONVEL_TEST_DATA "/pages/lab_level3_stairs.json";
  const std::vector<std::vector<std::string>> refused = {
      {"info", "--kind", "lab", PathOf("pipe")},
      {"info", "--kind", "lab", "/dev/zero"},
      {"merge", "--kind", "lab", PathOf("lab.qrx"), PathOf("pipe"), "-o", PathOf("out.qrx")},
      {"read-page", "--kind", "lab", PathOf("pipe")},
      {"read-page", "--kind", "lab", "--mobs", PathOf("pipe"), snapshot},
      {"read-page", "--kind", "lab", "--in", PathOf("pipe"), snapshot},
  };
  for (const auto& arguments : refused) {
    // The index is valid because the shortest row has four arguments.
    SCOPED_TRACE(arguments[0] + " " + arguments[arguments.size() - 2]);
    EXPECT_EQ(Tool(arguments).ExitCode, 1);
    EXPECT_FALSE(fs::exists(PathOf("out.qrx")));
  }
  EXPECT_FALSE(pipe.Released()) << "the tool waited on the pipe";
}

TEST_F(MapToolTest, UsageErrorsExitTwo) {
  // No row needs x.qrx to exist, and the test does not create it. A missing file gives exit code 1
  // in the refusal test, so a 2 here shows that the command line is judged before the file is
  // opened.
  const std::vector<std::vector<std::string>> usage = {
      {},
      {"frobnicate"},
      {"new", "--kind", "dungeon", "-o", PathOf("x.qrx")},
      {"new", "--kind", "lab"},
      {"info", "--kind", "lab"},
      {"cell", "--kind", "lab", "--map", "4", "--x", "1", "--y", "1", PathOf("x.qrx")},
      {"cell", "--kind", "lab", "--map", "0", "--x", "one", "--y", "1", PathOf("x.qrx")},
      {"info", "--kind", "lab", "--bogus", PathOf("x.qrx")},
  };
  for (const auto& arguments : usage) {
    EXPECT_EQ(Tool(arguments).ExitCode, 2) << (arguments.empty() ? "" : arguments[0]);
  }
}

TEST_F(MapToolTest, FetchTakesATimeoutTheTimerCanWait) {
  // The limit is where the milliseconds still fit a signed 32-bit number, at most 2147483647.
  // 2147483 seconds give 2147483000 and fit; 2147484 give 2147484000 and do not. 4294968 seconds
  // would wrap in 32 bits to 704 ms and look valid, and 2147483648 is too large even as a number
  // of seconds.
  const struct {
    const char* Seconds;
    bool Taken;
  } rows[] = {{"0", false},      {"1", true},        {"2", true},        {"2147482", true},
              {"2147483", true}, {"2147484", false}, {"4294968", false}, {"2147483648", false}};
  for (const auto& row : rows) {
    // A host that is no name fails at once, after the options are taken.
    const TProcessResult result = Tool({"fetch", "--server", "bad host:1", "--kind", "lab", "--map",
                                        "0", "--timeout", row.Seconds, "-o", PathOf("out.qrx")});
    // An accepted timeout leads on to the failing host and exit code 1, while a refused one is a
    // usage error, 2. The error text must name --timeout in the refused case and must not in the
    // other.
    EXPECT_EQ(result.ExitCode, row.Taken ? 1 : 2) << row.Seconds;
    EXPECT_EQ(result.Err.find("--timeout") != std::string::npos, !row.Taken) << row.Seconds;
  }
}

TEST_F(MapToolTest, WithoutItsHelperTheToolRunsItsOwnCommandsAndSaysWhatTheOthersNeed) {
  const fs::path alone = Folder / "alone";
  fs::create_directory(alone);
  const std::string tool = (alone / "kronvel-maptool").string();
  // Copies the program by itself into an empty folder, so no kronvel-maptool-qt lies beside it.
  fs::copy_file(KRONVEL_MAPTOOL, tool);
  ASSERT_EQ(RunProcess(tool, {"new", "--kind", "lab", "-o", PathOf("lab.qrx")}).ExitCode, 0);
  const TProcessResult info = RunProcess(tool, {"info", "--kind", "lab", PathOf("lab.qrx")});
  EXPECT_EQ(info.ExitCode, 0) << info.Err;
  EXPECT_EQ(info.Out, Tool({"info", "--kind", "lab", PathOf("lab.qrx")}).Out);
  // The first element spells out its type because the compiler cannot deduce one from nested
  // braces alone; the second then follows it.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"render", "--kind", "lab", PathOf("lab.qrx"), "-o",
                                 PathOf("lab.png")},
        {"fetch", "--server", "127.0.0.1:1", "--kind", "lab", "--map", "0", "-o",
         PathOf("out.qrx")}}) {
    const TProcessResult run = RunProcess(tool, arguments);
    EXPECT_EQ(run.ExitCode, 1) << arguments[0];
    // For render the text must contain "kronvel-maptool render: it needs kronvel-maptool-qt". A
    // search allows other text before it, such as a folder.
    EXPECT_NE(run.Err.find("kronvel-maptool " + arguments[0] + ": it needs kronvel-maptool-qt"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  EXPECT_FALSE(fs::exists(PathOf("lab.png")));
}

}  // namespace
}  // namespace kronvel

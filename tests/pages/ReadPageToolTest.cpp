/*
 * Runs the map tool's read-page command as a child process and checks its exit status, its JSON
 * lines and the map file it writes. RunTool starts the command and collects the output, and the
 * tests compare the parsed lines with what the recorded pages should give. The tool prints one
 * line per snapshot and a final line with the display texts, and all snapshots of one run share
 * the same map state.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "map/MapFile.h"

namespace kronvel {
namespace {

using nlohmann::json;

// Status stays -1 if the command could not be started or did not exit normally, so it never looks
// like a real exit code.
struct TRun {
  int Status = -1;
  std::vector<json> Lines;
  std::string Output;
};

// The arguments pass through a shell, so they are split at blanks and paths must not contain any.
// Error output is merged into the same stream, which lets tests search Output for messages.
TRun RunTool(const std::string& arguments) {
  TRun run;
  const std::string command = std::string(KRONVEL_MAPTOOL) + " read-page " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  std::array<char, 4096> buffer;
  std::size_t got = 0;
  // Reading to the end before pclose matters: a child with more output than the pipe holds would
  // otherwise not finish normally.
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.Output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(run.Output);
  for (std::string line; std::getline(lines, line);) {
    // Only lines that start with a brace are parsed; messages stay in Output alone. A malformed
    // JSON line throws and fails the test.
    if (!line.empty() && line[0] == '{')
      run.Lines.push_back(json::parse(line));
  }
  return run;
}

const std::string kPages = KRONVEL_TEST_DATA "/pages/";

TEST(ReadPageTool, PrintsOneLinePerSnapshotAndTheDisplayAtTheEnd) {
  const std::string out = ::testing::TempDir() + "/read_page_out.qrx";
  const TRun run = RunTool("--kind lab --map 2 --mobs " KRONVEL_SOURCE_DIR "/data/mobs.txt -o " +
                           out + " " + kPages + "lab_level3_stairs.json " + kPages +
                           "lab_busy.json " + kPages + "lab_bad_stamina.json");
  ASSERT_EQ(run.Status, 0) << run.Output;
  // Three snapshots and the closing display line.
  ASSERT_EQ(run.Lines.size(), 4u) << run.Output;
  const json expected = json::parse(R"j({"inMaze":1,"playerLevel":3,"playerX":12,"playerY":7,
      "positionKnown":1,"shownLevel":3,"lastPageLevel":3,"stamina":97,"written":true,
      "cell":[0,1,0,3,1,1,0,1,1,1,0],"loot":{"text":"(3) Кристалл","script":"pickUp(5)"},
      "mob":{"text":"Скелет\rГоблин\r","script":"attackPlayer(-7)"},"error":null})j");
  EXPECT_EQ(run.Lines[0], expected);
  // Comparing json objects ignores the order of their members, so the order is checked on the raw
  // text.
  EXPECT_EQ(run.Output.substr(0, 11), R"({"inMaze":1)");  // in the documented order
  EXPECT_EQ(run.Lines[1]["written"], false);              // busy
  // The busy page reads nothing and repeats the level left by the page before it.
  EXPECT_EQ(run.Lines[1]["playerLevel"], 3);
  EXPECT_EQ(run.Lines[2]["written"], false);
  EXPECT_NE(run.Lines[2]["error"].get<std::string>().find("\"много\""), std::string::npos);
  EXPECT_EQ(run.Lines[2]["playerLevel"], 4);  // read before the stamina
  EXPECT_EQ(run.Lines[3], json::parse(R"({"exits":"","descents":"L-2 12x7; L-3 12x7; ",
      "traps":"L-3 12x7; ","coords":"L-4 12x7","knownPercent":0})"));

  auto store = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*store, mkLabyrinth, out));
  // Map 2 on the command line is index 2 in the store. Level 4 has its way up only from the
  // descent on level 3, and labyrinth 0 stays untouched.
  EXPECT_EQ(store->CellAt(mkLabyrinth, 2, 3, 12, 7).Known, 1);
  EXPECT_EQ(store->CellAt(mkLabyrinth, 2, 4, 12, 7).WayUp, 1);
  EXPECT_EQ(store->CellAt(mkLabyrinth, 0, 3, 12, 7).Known, 0);
}

TEST(ReadPageTool, StartsFromAMapFileAndReadsExternalPages) {
  const std::string in = ::testing::TempDir() + "/read_page_in.qrx";
  {
    auto store = TMapStore::Create();
    store->CellAt(mkLabyrinth, 0, 3, 12, 7).Flag = 1;
    store->CellAt(mkLabyrinth, 0, 3, 12, 7).Trap = 1;
    ASSERT_TRUE(WriteMapFile(*store, mkLabyrinth, in));
  }
  TRun run = RunTool("--kind lab --external --in " + in + " " + kPages + "external_level3.json");
  ASSERT_EQ(run.Status, 0) << run.Output;
  ASSERT_EQ(run.Lines.size(), 2u);
  // The trap and the flag, the eighth and last numbers, come from the input file, and the trap
  // kind between them stays 0.
  EXPECT_EQ(run.Lines[0]["cell"], json::parse("[0,1,0,3,1,1,0,1,0,1,1]"));
  EXPECT_EQ(run.Lines[0]["mob"]["text"], "");  // no mob file: no names

  // Without --external the same page has no maze frame.
  run = RunTool("--kind lab " + kPages + "external_level3.json");
  EXPECT_EQ(run.Lines.at(0)["inMaze"], 0);
  EXPECT_EQ(run.Lines.at(0)["written"], false);
}

TEST(ReadPageTool, ForestAndOutOfBoundsCells) {
  TRun run = RunTool("--kind forest " + kPages + "castle_flag.json");
  ASSERT_EQ(run.Status, 0) << run.Output;
  // The same page gives different cells by map kind: a forest cell has trap kind 255 and no flag,
  // a castle cell trap kind 0 and the flag set.
  EXPECT_EQ(run.Lines.at(0)["cell"], json::parse("[0,0,0,0,0,0,0,0,255,1,0]"));
  run = RunTool("--kind castle " + kPages + "castle_flag.json");
  EXPECT_EQ(run.Lines.at(0)["cell"], json::parse("[0,0,0,0,0,0,0,0,0,1,1]"));
  run = RunTool("--kind lab " + kPages + "lab_busy.json");
  EXPECT_EQ(run.Lines.at(0)["cell"], nullptr);  // no position yet
  EXPECT_EQ(run.Lines.at(1)["coords"], "L-0");
}

TEST(ReadPageTool, AnUnreadableSnapshotIsRefusedBeforeAnyPageIsRead) {
  const std::string broken = ::testing::TempDir() + "/broken_snapshot.json";
  {
    // The file is closed at the end of this block, which flushes it before the tool opens it.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(broken.c_str(), "w"), std::fclose);
    std::fputs(R"({"document":{"frames":"none"}})", file.get());
  }
  // The valid snapshot comes first, so an empty Lines proves that every file is checked before the
  // first one is applied.
  TRun run = RunTool("--kind lab " + kPages + "lab_level3_stairs.json " + broken);
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Lines.empty()) << run.Output;
  EXPECT_NE(run.Output.find("broken_snapshot.json"), std::string::npos);
  EXPECT_NE(run.Output.find("must be a list"), std::string::npos);
  run = RunTool("--kind lab " + kPages + "missing.json");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Output.find("missing.json"), std::string::npos);
  // Status 2 marks wrong arguments, here no snapshot at all or map number 4, as opposed to 1 for a
  // file that cannot be used.
  EXPECT_EQ(RunTool("--kind lab").Status, 2);
  EXPECT_EQ(RunTool("--kind lab --map 4 " + kPages + "town.json").Status, 2);
}

}  // namespace
}  // namespace kronvel

// The program walked on the demo game as a player does (the login form and
// the arrow keys through the X server), then ended by a signal as a shutdown
// or a logout ends it: the cells it knew are in its auto-save files, and they
// come back when it starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RunProcess.h"
#include "TProgramProcess.h"
#include "TTempFolder.h"
#include "map/MapFile.h"
#include "map/TMapStore.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;
using test::TProgramProcess;

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The program's main window, once it shows.
std::string MainWindow(pid_t program) {
  const auto found = RunProcess(
      "/usr/bin/xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(program)});
  const std::string window = found.Out.substr(0, found.Out.find('\n'));
  // The size the clicks below are placed for, whatever the screen's.
  if (!window.empty()) {
    RunProcess("/usr/bin/xdotool", {"windowsize", window, "1280", "800"});
    RunProcess("/usr/bin/xdotool", {"windowmove", window, "0", "0"});
  }
  return window;
}

void Click(const std::string& window, int x, int y) {
  RunProcess("/usr/bin/xdotool",
             {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  Pause(500);
}

void Type(const std::string& text) {
  RunProcess("/usr/bin/xdotool", {"type", "--delay", "50", text});
}

// The known labyrinth cells of a map file, as level, x and y; nothing for a
// file that cannot be read.
std::vector<std::array<int, 4>> KnownLabyrinthCells(const std::string& path) {
  const std::unique_ptr<TMapStore> store = TMapStore::Create();
  std::vector<std::array<int, 4>> known;
  if (!LoadMapFile(*store, mkLabyrinth, path))
    return known;
  for (int map = 0; map < TMapStore::MapCount(mkLabyrinth); ++map) {
    for (int level = 0; level < 10; ++level) {
      for (int x = 1; x <= 30; ++x) {
        for (int y = 1; y <= 30; ++y) {
          if (store->CellAt(mkLabyrinth, map, level, x, y).Known != 0)
            known.push_back({map, level, x, y});
        }
      }
    }
  }
  return known;
}

// Starts the program on the settings of `temp`, logs in on the demo game,
// presses the keys and ends the program with SIGTERM; the auto-save files
// in its maps folder afterwards.
std::vector<std::string> WalkAndEnd(test::TTempFolder& temp, const std::vector<const char*>& keys) {
  TProgramProcess program({KRONVEL_PROGRAM, "--settings", temp.Path("stick/data.ini"), "--demo"},
                          test::ProgramEnvironment(temp.Path("home")));
  const std::string window = MainWindow(program.ProcessId());
  EXPECT_FALSE(window.empty());
  if (window.empty())
    return {};
  Pause(12000);  // the demo game's login page in the window's first layout
  Click(window, 511, 186);
  Type("walker");
  RunProcess("/usr/bin/xdotool", {"key", "Tab"});
  Type("pw");
  Click(window, 592, 206);  // "Войти"
  Pause(8000);
  Click(window, 1107, 460);  // the map takes the keys
  for (const char* key : keys) {
    RunProcess("/usr/bin/xdotool", {"key", key});
    Pause(1500);
  }
  EXPECT_TRUE(program.Running());
  program.Signal(SIGTERM);
  const std::optional<int> status = program.WaitForExit(30);
  EXPECT_TRUE(status.has_value()) << "the program did not end at SIGTERM";
  if (status) {
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by the signal itself: nothing was saved";
  }
  std::vector<std::string> autoSaves;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(temp.Path("stick/maps"), error)) {
    if (entry.is_regular_file())
      autoSaves.push_back(entry.path().filename().string());
  }
  return autoSaves;
}

TEST(SavesTheMapsAtASignal, TheCellsWalkedAreInTheAutoSaveAfterSigtermAndComeBackAtStart) {
  if (test::Environment("DISPLAY").empty() || !fs::exists("/usr/bin/xdotool"))
    GTEST_SKIP() << "the walk needs a display (run under Xvfb) and xdotool";
  test::TTempFolder temp;
  temp.Write("stick/data.ini", "[Login]\r\nDontShow=1\r\n");  // no nick dialog waits
  fs::create_directory(temp.Path("home"));
  const std::vector<std::string> first = WalkAndEnd(temp, {"Up", "Right", "Down", "Left"});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].ends_with("_AutoSave.qrx")) << first[0];
  // The start cell and the cells walked to.
  const auto walked = KnownLabyrinthCells(temp.Path("stick/maps/" + first[0]));
  ASSERT_GE(walked.size(), 2u);

  // The next day: the maps come back at start. The player only logs in and
  // is ended again: the page of the start cell alone would make an auto-save
  // of one known cell, had the maps not come back.
  const std::vector<std::string> second = WalkAndEnd(temp, {});
  ASSERT_EQ(second, first);
  const auto known = KnownLabyrinthCells(temp.Path("stick/maps/" + second[0]));
  for (const auto& cell : walked) {
    EXPECT_NE(std::find(known.begin(), known.end(), cell), known.end())
        << "lost: map " << cell[0] << " level " << cell[1] << " cell " << cell[2] << "x" << cell[3];
  }
}

}  // namespace
}  // namespace kronvel

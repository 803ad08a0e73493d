// The program walked on the demo game as a player does (the login form and
// the arrow keys through the X server), then ended by a signal as a shutdown
// or a logout ends it: the cells it knew are in its auto-save files.
#include <gtest/gtest.h>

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

int KnownLabyrinthCells(const std::string& path) {
  const std::unique_ptr<TMapStore> store = TMapStore::Create();
  if (!LoadMapFile(*store, mkLabyrinth, path))
    return -1;
  int known = 0;
  for (const TLevelSet& set : store->LabCells) {
    for (const TMapLevel& level : set.Levels) {
      for (const auto& column : level.Cells) {
        for (const TMapCell& cell : column)
          known += cell.Known != 0 ? 1 : 0;
      }
    }
  }
  return known;
}

TEST(SavesTheMapsAtASignal, TheCellsWalkedAreInTheAutoSaveAfterSigterm) {
  if (test::Environment("DISPLAY").empty() || !fs::exists("/usr/bin/xdotool"))
    GTEST_SKIP() << "the walk needs a display (run under Xvfb) and xdotool";
  test::TTempFolder temp;
  temp.Write("stick/data.ini", "[Login]\r\nDontShow=1\r\n");  // no nick dialog waits
  fs::create_directory(temp.Path("home"));
  TProgramProcess program({KRONVEL_PROGRAM, "--settings", temp.Path("stick/data.ini"), "--demo"},
                          test::ProgramEnvironment(temp.Path("home")));
  const std::string window = MainWindow(program.ProcessId());
  ASSERT_FALSE(window.empty());
  Pause(12000);  // the demo game's login page in the window's first layout
  Click(window, 511, 186);
  Type("walker");
  RunProcess("/usr/bin/xdotool", {"key", "Tab"});
  Type("pw");
  Click(window, 592, 206);  // "Войти"
  Pause(8000);
  Click(window, 1107, 460);  // the map takes the keys
  for (const char* key : {"Up", "Right", "Down", "Left"}) {
    RunProcess("/usr/bin/xdotool", {"key", key});
    Pause(1500);
  }
  ASSERT_TRUE(program.Running());
  program.Signal(SIGTERM);
  const std::optional<int> status = program.WaitForExit(30);
  ASSERT_TRUE(status.has_value()) << "the program did not end at SIGTERM";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by the signal itself: nothing was saved";
  std::vector<std::string> autoSaves;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(temp.Path("stick/maps"), error)) {
    if (entry.is_regular_file())
      autoSaves.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(autoSaves.size(), 1u);
  EXPECT_TRUE(autoSaves[0].ends_with("_AutoSave.qrx")) << autoSaves[0];
  // The start cell and the cells walked to.
  EXPECT_GE(KnownLabyrinthCells(temp.Path("stick/maps/" + autoSaves[0])), 2);
}

}  // namespace
}  // namespace kronvel

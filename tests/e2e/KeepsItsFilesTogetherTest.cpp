// The program started with a settings file of its own, as from a stick:
// every file it and its libraries write stays in that file's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TProgramProcess.h"
#include "TTempFolder.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;
using test::TProgramProcess;

// Lists subfolders as well as files. A folder that does not exist gives an empty list instead of
// an exception, which the wait for the library folder relies on.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(folder, error);
       entry != fs::recursive_directory_iterator(); entry.increment(error))
    files.push_back(entry->path().string());
  return files;
}

TEST(KeepsItsFilesTogether, ASettingsFileOfItsOwnKeepsEveryFileBesideIt) {
  if (test::Environment("DISPLAY").empty())
    GTEST_SKIP() << "the toolkit's graphics caches need a display (run under Xvfb)";
  test::TTempFolder temp;
  temp.Write("stick/data.ini", "[Login]\r\nDontShow=1\r\n");  // no nick dialog waits
  fs::create_directory(temp.Path("home"));
  const std::string home = temp.Path("home");
  const std::vector<std::string> environment = test::ProgramEnvironment(home);
  const fs::path libraryFiles = temp.Path("stick/qt");
  {
    TProgramProcess program({KRONVEL_PROGRAM, "--settings", temp.Path("stick/data.ini"), "--demo"},
                            environment);
    // The browser engine's first picture leaves the toolkit's caches.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && FilesUnder(libraryFiles).empty() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(program.Running());
  }
  EXPECT_EQ(FilesUnder(home), std::vector<std::string>{});
  EXPECT_FALSE(FilesUnder(libraryFiles).empty());
  EXPECT_TRUE(fs::exists(temp.Path("stick/data.ini")));
}

}  // namespace
}  // namespace kronvel

// The program started with a settings file of its own, as from a stick:
// every file it and its libraries write stays in that file's folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TTempFolder.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;

// The program as a process group of its own, so that the browser engine's
// helpers end with it.
class TProgramProcess {
 public:
  // Both lists are taken by value because the pointer arrays refer into these strings, which must
  // live until posix_spawn has returned. Each array ends with a null pointer, which marks its end
  // for the new process.
  TProgramProcess(std::vector<std::string> arguments, std::vector<std::string> environment) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& value : environment)
      envp.push_back(value.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group numbered by its own pid, which is what
    // lets the destructor signal -Pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    // An error comes back as the return value and may leave Pid undefined, hence the reset to -1
    // that the other methods test for.
    if (posix_spawn(&Pid, argv[0], nullptr, &attributes, argv.data(), envp.data()) != 0)
      Pid = -1;
    posix_spawnattr_destroy(&attributes);
  }
  // Asks the whole group to end, collects the program itself, and half a second later kills what
  // is left. Without a child it must return first: a Pid of -1, negated, would signal process 1.
  ~TProgramProcess() {
    if (Pid <= 0)
      return;
    ::kill(-Pid, SIGTERM);
    ::waitpid(Pid, nullptr, 0);
    // Helpers that outlived the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(-Pid, SIGKILL);
  }
  // The call gives 0 while the child runs. Once the child has exited it is collected and its pid
  // returned, and later calls fail with -1, so the answer stays false.
  bool Running() { return Pid > 0 && ::waitpid(Pid, nullptr, WNOHANG) == 0; }

 private:
  pid_t Pid = -1;
};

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

// Gives NAME=value ready for the child's environment, or an empty string if the variable is not
// set; one set to nothing still gives "NAME=".
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(name) + "=" + value : std::string();
}

TEST(KeepsItsFilesTogether, ASettingsFileOfItsOwnKeepsEveryFileBesideIt) {
  const std::string display = Environment("DISPLAY");
  if (display.empty())
    GTEST_SKIP() << "the toolkit's graphics caches need a display (run under Xvfb)";
  test::TTempFolder temp;
  temp.Write("stick/data.ini", "[Login]\r\nDontShow=1\r\n");  // no nick dialog waits
  fs::create_directory(temp.Path("home"));
  const std::string home = temp.Path("home");
  // This list replaces the test's environment instead of adding to it, so a file written to one of
  // these home or XDG folders lands in the temporary home and is found below.
  std::vector<std::string> environment = {"HOME=" + home,
                                          "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_DATA_HOME=" + home + "/.local/share",
                                          "XDG_CACHE_HOME=" + home + "/.cache",
                                          "XDG_STATE_HOME=" + home + "/.local/state",
                                          "PATH=/usr/bin:/bin",
                                          "QT_QPA_PLATFORM=xcb",
                                          display};
  for (const char* passed : {"XAUTHORITY", "QTWEBENGINE_DISABLE_SANDBOX", "XDG_RUNTIME_DIR"}) {
    if (!Environment(passed).empty())
      environment.push_back(Environment(passed));
  }
  const fs::path libraryFiles = temp.Path("stick/qt");
  {
    // Leaving the block ends the program, so the folders are judged after it has stopped writing.
    TProgramProcess program({KRONVEL_PROGRAM, "--settings", temp.Path("stick/data.ini"), "--demo"},
                            environment);
    // The browser engine's first picture leaves the toolkit's caches.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && FilesUnder(libraryFiles).empty() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Leaves time for stray files that come later than the first library file.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(program.Running());
  }
  EXPECT_EQ(FilesUnder(home), std::vector<std::string>{});
  // Without this, an empty home would also pass for a program that had not written anything yet.
  EXPECT_FALSE(FilesUnder(libraryFiles).empty());
  EXPECT_TRUE(fs::exists(temp.Path("stick/data.ini")));
}

}  // namespace
}  // namespace kronvel

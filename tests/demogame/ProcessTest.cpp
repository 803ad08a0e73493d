/*
 * Runs the demo game as a real child process and checks it from outside: its first output line,
 * its HTTP answers, the files it dumps and its exit codes. TGameProcess spawns the program with
 * its output on a pipe, and its destructor stops a child that nobody waited for. A serving game is
 * read with FirstLine, which yields the port to connect to; one meant to end by itself is awaited
 * with ExitCode.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PageScan.h"
#include "demogame/TDemoWorld.h"
#include "map/MapFile.h"

extern char** environ;

namespace kronvel::demogame {
namespace {

// The demo game as its own process, with its standard output on a pipe.
class TGameProcess {
 public:
  explicit TGameProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), KRONVEL_DEMOGAME);
    std::vector<char*> argv;
    // The pointers lead into the strings, so they are collected only after the insert above, which
    // may move them.
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    // On failure Pid stays -1 and Output null, which the other methods check for.
    if (::pipe(pipeEnds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's own write end is closed by now. Were it open, reading would never meet the end
    // of the output when the child quits without printing a line.
    Output = ::fdopen(pipeEnds[0], "r");
  }

  ~TGameProcess() {
    // A child already waited for is left alone, since its number may belong to another process by
    // then.
    if (Pid > 0 && !Ended) {
      ::kill(Pid, SIGTERM);
      ::waitpid(Pid, nullptr, 0);
    }
    if (Output != nullptr)
      ::fclose(Output);
  }

  // Waits until a line comes or the child closes its output. The line keeps its line break; an
  // empty string means there was none.
  std::string FirstLine() {
    char line[256] = {};
    if (Output == nullptr || std::fgets(line, sizeof line, Output) == nullptr)
      return {};
    return line;
  }

  // Blocks until the child ends. A child ended by a signal, or one never started, gives -1, which
  // no real exit code can equal.
  int ExitCode() {
    int status = 0;
    if (Pid <= 0 || ::waitpid(Pid, &status, 0) != Pid)
      return -1;
    Ended = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t Pid = -1;

 private:
  FILE* Output = nullptr;
  bool Ended = false;
};

std::filesystem::path TruthFolder(const char* name) {
  // The process number keeps test runs going on at the same time out of each other's folders.
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "_" + std::to_string(::getpid()));
}

// Started with --port 0 it prints the free port it took as its first line,
// having written the truth first; the player's first page agrees with it.
TEST(DemoGameProcessTest, PrintsItsPortAndServesTheDumpedWorld) {
  const auto folder = TruthFolder("demogame_process");
  TGameProcess game({"--seed", "4", "--port", "0", "--dump-truth", folder.string()});
  ASSERT_GT(game.Pid, 0);
  // Reading this line is also the wait for the dump, which the test loads next.
  const std::string line = game.FirstLine();
  const int port = std::atoi(line.c_str());
  ASSERT_GT(port, 0) << line;
  EXPECT_EQ(line, std::to_string(port) + "\n");

  auto truth = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*truth, mkLabyrinth, (folder / TDemoWorld::kLabyrinthFile).string()));
  httplib::Client client("127.0.0.1", port);
  const httplib::Result login =
      client.Post("/login.php", httplib::Params{{"login", "Гость"}, {"password", "пароль"}});
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 303);
  const std::string cookie = login->get_header_value("Set-Cookie");
  const httplib::Result page =
      client.Get("/no_combat.php", {{"Cookie", cookie.substr(0, cookie.find(';'))}});
  ASSERT_TRUE(page);
  const auto shown = test::ReadShownCell(page->body, mkLabyrinth);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Cell, truth->CellAt(mkLabyrinth, 0, shown->Level, shown->X, shown->Y));
  // A world generated here from the same seed must agree too, which shows that the seed alone
  // fixes the map.
  EXPECT_EQ(shown->Cell,
            TDemoWorld::Generate(4)->CellAt({mkLabyrinth, 0, shown->Level, shown->X, shown->Y}));
  std::filesystem::remove_all(folder);
}

TEST(DemoGameProcessTest, WritesTheTruthAndStopsWithoutServing) {
  const auto folder = TruthFolder("demogame_noserve");
  TGameProcess game({"--seed", "9", "--dump-truth", folder.string(), "--no-serve"});
  EXPECT_EQ(game.ExitCode(), 0);
  EXPECT_EQ(std::filesystem::file_size(folder / TDemoWorld::kLabyrinthFile), kLabFileBaseBytes);
  EXPECT_EQ(std::filesystem::file_size(folder / TDemoWorld::kCastleFile), kLabFileBaseBytes);
  EXPECT_EQ(std::filesystem::file_size(folder / TDemoWorld::kForestFile), kForestFileBaseBytes);
  std::filesystem::remove_all(folder);
}

TEST(DemoGameProcessTest, RefusesBadArguments) {
  // Port numbers out of range, a seed that is no number, a seed option without its value,
  // --no-serve without a dump, and --quiet must each end the program with code 2.
  const std::vector<std::vector<std::string>> cases = {{"--port", "70000"}, {"--port", "-1"},
                                                       {"--seed", "x"},     {"--seed"},
                                                       {"--no-serve"},      {"--quiet"}};
  for (const auto& arguments : cases) {
    TGameProcess game(arguments);
    EXPECT_EQ(game.ExitCode(), 2) << arguments[0];
  }
}

}  // namespace
}  // namespace kronvel::demogame

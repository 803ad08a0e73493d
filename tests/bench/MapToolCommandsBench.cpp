// Whole commands of kronvel-maptool, each a process started and waited for,
// beside `cat` of the same labyrinth file: what a command costs a script
// over reading the file. KRONVEL_BENCH_LABYRINTH names another labyrinth
// file to use (the demo game's: kronvel-demogame --dump-truth DIR --no-serve).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../route/RouteTestMaps.h"
#include "map/MapFile.h"

// Each benchmark passes a word list to one shared body, which first sees to its input files, then
// swaps placeholder words for real paths, and only then enters the timed loop. Each iteration
// spawns one child and waits for it, so process start and exit are part of the figure. Input files
// stay in a folder under the system's temporary directory and are reused by later benchmarks and
// runs.
extern char** environ;

namespace {

using namespace kronvel;

const std::string kFolder =
    (std::filesystem::temp_directory_path() / "kronvel-bench-maptool").string();

// Every level of the first labyrinth open and known.
std::string Labyrinth() {
  if (const char* given = std::getenv("KRONVEL_BENCH_LABYRINTH"))
    return given;
  // A file left by an earlier run is used as it stands, so a change to the cells built below shows
  // only after that file is deleted.
  const std::string path = kFolder + "/labyrinth.qrx";
  if (std::filesystem::exists(path))
    return path;
  std::filesystem::create_directories(kFolder);
  auto store = TMapStore::Create();
  for (int level = 0; level < 10; ++level) {
    testing::FillSides(*store, level, wkPassage);
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 30; ++y)
        store->CellAt(mkLabyrinth, 0, level, x, y).Known = 1;
    }
  }
  if (!WriteMapFile(*store, mkLabyrinth, path))
    std::abort();
  return path;
}

// Runs the program with its output thrown away; aborts when it fails.
void RunQuietly(const std::vector<std::string>& words) {
  // The array borrows the strings' own buffers, so words must stay alive and unchanged until the
  // spawn returns; the list has to end in a null pointer.
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens happen in the child alone, so the benchmark's own report still reaches the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // The p variant searches PATH for a name without a slash, which is how plain "cat" is found.
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: after a failed spawn there is no child to wait for, and the exit code means
  // something only when the child exited rather than died from a signal.
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::abort();
  }
}

const std::string kTool = KRONVEL_MAPTOOL;

void BM_Command(benchmark::State& state, std::vector<std::string> words) {
  const std::string file = Labyrinth();
  const std::string mergeFile = kFolder + "/labyrinth.mrg";
  if (!std::filesystem::exists(mergeFile))
    RunQuietly({kTool, "pack", "--kind", "lab", file, "-o", mergeFile});
  // Whole words are compared, so MERGEFILE is not taken for FILE. The list is this call's own
  // copy.
  for (std::string& word : words) {
    if (word == "FILE")
      word = file;
    else if (word == "MERGEFILE")
      word = mergeFile;
    else if (word == "OUT")
      word = kFolder + "/out";
  }
  // The child's work shows in the wall time, not in this process's CPU time.
  for (auto _ : state)
    RunQuietly(words);
}

// The path is joined from adjacent literals, so KRONVEL_SOURCE_DIR must expand to a quoted string.
const std::string kSnapshot = KRONVEL_SOURCE_DIR "/tests/data/pages/lab_level3_stairs.json";

BENCHMARK_CAPTURE(BM_Command, cat, {"cat", "FILE"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, version, {kTool, "--version"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, info, {kTool, "info", "--kind", "lab", "FILE"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, route,
                  {kTool, "route", "--kind", "lab", "--level", "0", "--start", "1,1", "--finish",
                   "30,30", "FILE"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, cell,
                  {kTool, "cell", "--kind", "lab", "--map", "0", "--level", "2", "--x", "5", "--y",
                   "7", "FILE"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, new, {kTool, "new", "--kind", "lab", "-o", "OUT"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, pack, {kTool, "pack", "--kind", "lab", "FILE", "-o", "OUT"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, merge,
                  {kTool, "merge", "--kind", "lab", "FILE", "MERGEFILE", "-o", "OUT"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, read_page, {kTool, "read-page", "--kind", "lab", kSnapshot})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, render,
                  {kTool, "render", "--kind", "lab", "--level", "0", "FILE", "-o", "OUT"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

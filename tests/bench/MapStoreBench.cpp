#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "map/MapFile.h"

namespace {

using namespace kronvel;

// Resident pages of this process, in bytes (the second field of statm).
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What a store costs when it is made and nothing is written to it: the time
// to make it and the resident memory each one adds.
void BM_CreateStore(benchmark::State& state) {
  std::vector<std::unique_ptr<TMapStore>> kept;
  const double before = ResidentBytes();
  for (auto _ : state) {
    kept.push_back(TMapStore::Create());
    benchmark::DoNotOptimize(kept.back().get());
    if (kept.size() == 16) {
      state.PauseTiming();
      kept.clear();
      state.ResumeTiming();
    }
  }
  kept.clear();
  for (int i = 0; i < 8; ++i)
    kept.push_back(TMapStore::Create());
  state.counters["resident_MiB_per_store"] = (ResidentBytes() - before) / 8 / (1 << 20);
}
BENCHMARK(BM_CreateStore)->Unit(benchmark::kMicrosecond);

// What a command that reads one labyrinth file builds: a store and the file
// loaded into it.
void BM_StoreWithOneLabyrinthFile(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "kronvel-bench-store.qrx").string();
  {
    auto written = TMapStore::Create();
    if (!WriteMapFile(*written, mkLabyrinth, path))
      state.SkipWithError("could not write the file");
  }
  std::vector<std::unique_ptr<TMapStore>> kept;
  const double before = ResidentBytes();
  for (auto _ : state) {
    auto store = TMapStore::Create();
    TStatus loaded = LoadMapFile(*store, mkLabyrinth, path);
    benchmark::DoNotOptimize(loaded);
    if (kept.size() < 8)
      kept.push_back(std::move(store));
  }
  state.counters["resident_MiB_per_store"] =
      (ResidentBytes() - before) / static_cast<double>(kept.size()) / (1 << 20);
  std::remove(path.c_str());
}
BENCHMARK(BM_StoreWithOneLabyrinthFile)->Unit(benchmark::kMicrosecond);

}  // namespace

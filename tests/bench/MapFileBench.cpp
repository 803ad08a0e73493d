/*
 * Times saving, loading and merging map files, and building a file's image in memory, each for
 * several map kinds. Every benchmark fills its store and prepares its input before the timed loop,
 * so that only the one call it measures is repeated. The store is shared by the iterations of a
 * run and not reset between them. Saving and loading go through a file in the temporary directory,
 * which is removed after the loop.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "map/MapFile.h"
#include "map/MapMerge.h"

namespace {

using namespace kronvel;

// The markers are appended, so a second call on the same store would leave 40 on each map instead
// of 20.
void FillSomeMarkers(TMapStore& store, TMapKind kind) {
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (int i = 1; i <= 20; ++i) {
      store.MarkersOf(kind, map).Items.push_back({0, std::uint8_t(i), std::uint8_t(i), "Метка"});
    }
  }
}

std::string BenchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void BM_SaveMapFile(benchmark::State& state) {
  const auto kind = static_cast<TMapKind>(state.range(0));
  auto store = TMapStore::Create();
  FillSomeMarkers(*store, kind);
  const std::string path = BenchFile("kronvel-bench-save.qrx");
  for (auto _ : state) {
    TStatus written = WriteMapFile(*store, kind, path);
    benchmark::DoNotOptimize(written);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveMapFile)->Arg(mkLabyrinth)->Arg(mkCastle)->Arg(mkForest)->Unit(benchmark::kMillisecond);

void BM_LoadMapFile(benchmark::State& state) {
  const auto kind = static_cast<TMapKind>(state.range(0));
  auto store = TMapStore::Create();
  FillSomeMarkers(*store, kind);
  const std::string path = BenchFile("kronvel-bench-load.qrx");
  // After SkipWithError the loop below runs no iteration, but control still goes on to the removal
  // of the file.
  if (!WriteMapFile(*store, kind, path)) state.SkipWithError("could not write the file");
  for (auto _ : state) {
    TStatus loaded = LoadMapFile(*store, kind, path);
    benchmark::DoNotOptimize(loaded);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadMapFile)->Arg(mkLabyrinth)->Arg(mkCastle)->Arg(mkForest)->Unit(benchmark::kMillisecond);

void BM_MergeFile(benchmark::State& state) {
  const auto kind = static_cast<TMapKind>(state.range(0));
  auto other = TMapStore::Create();
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (int x = 1; x <= TMapStore::MapSize(kind); x += 2) {
      other->CellAt(kind, map, 0, x, x).Known = 1;
      other->CellAt(kind, map, 0, x, x).Top = wkWall;
    }
  }
  const std::vector<std::uint8_t> packed = PackCellBlock(*other, kind);
  // Only the first iteration merges into a fresh store; the later ones meet what the earlier ones
  // have already merged.
  auto store = TMapStore::Create();
  for (auto _ : state) {
    TStatus merged = MergeImage(*store, kind, packed, "bench");
    benchmark::DoNotOptimize(merged);
  }
}
BENCHMARK(BM_MergeFile)->Arg(mkLabyrinth)->Arg(mkCastle)->Arg(mkForest)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The image alone, without the write and the flush to disk.
void BM_BuildMapFileImage(benchmark::State& state) {
  const auto kind = static_cast<kronvel::TMapKind>(state.range(0));
  auto store = kronvel::TMapStore::Create();
  FillSomeMarkers(*store, kind);
  for (auto _ : state) benchmark::DoNotOptimize(kronvel::BuildMapFileImage(*store, kind));
}
BENCHMARK(BM_BuildMapFileImage)->Arg(kronvel::mkLabyrinth)->Arg(kronvel::mkForest)->Unit(benchmark::kMillisecond);

}  // namespace

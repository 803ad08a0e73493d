// Reassembly of the map server stream and the whole-map packets.

#include <benchmark/benchmark.h>

#include <vector>

#include "net/Framing.h"
#include "net/MapPackets.h"
#include "net/NetUtils.h"

namespace kronvel {
namespace {

// A stream of cell updates, the most frequent packet.
std::vector<std::uint8_t> UpdateStream(std::size_t frames) {
  TNetPlayer player;
  player.NetNick = "Bench";
  const std::vector<std::uint8_t> body = BuildUpdateCellBody(player, TMapCell{});
  const std::vector<std::uint8_t> packet = BuildPacket(ptUpdateCell, body.data(), body.size());
  // One frame is built and then copied, so the stream is a whole number of identical frames and
  // ends on a frame boundary.
  const std::vector<std::uint8_t> frame = BuildFrame(packet.data(), packet.size());
  std::vector<std::uint8_t> stream;
  for (std::size_t i = 0; i < frames; ++i)
    stream.insert(stream.end(), frame.begin(), frame.end());
  return stream;
}

// Reads of the given size, as the socket hands them over.
void BM_ReceiveFrames(benchmark::State& state) {
  const std::vector<std::uint8_t> stream = UpdateStream(16384);
  const auto readSize = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const TPacketHandler handler = [&](const std::uint8_t*, std::size_t) {
    ++frames;
    return TFrameVerdict::Taken;
  };
  // The state lives outside the timing loop because a read may end inside a frame, and the next
  // call has to go on from there. With 7-byte reads the cuts fall at offsets 7, 14, 21 and so on,
  // wherever the frames begin.
  TReceiveState receive;
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < stream.size(); offset += readSize) {
      // The last read is cut to what is left of the stream, so no read runs past its end.
      ReceiveFrames(receive, stream.data() + offset, std::min(readSize, stream.size() - offset),
                    handler);
    }
  }
  benchmark::DoNotOptimize(frames);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveFrames)->Arg(7)->Arg(1448)->Arg(65536);

// A whole labyrinth with every cell known, packed by the server and stored by a client.
std::unique_ptr<TMapStore> KnownLabyrinth() {
  auto store = TMapStore::Create();
  for (int level = 0; level < kLevelCount; ++level) {
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 30; ++y) {
        TMapCell& cell = store->CellAt(mkLabyrinth, 0, level, x, y);
        cell.Known = 1;
        // The kinds vary from cell to cell: on level 0 the cell (1, 1) gets Top 10 % 6 = 4 and
        // Left 6 % 3 = 0, and (2, 1) gets Top 17 % 6 = 5 and Left 11 % 3 = 2.
        cell.Top = static_cast<TWallKind>((x * 7 + y * 3 + level) % 6);
        cell.Left = static_cast<TWallKind>((x * 5 + y) % 3);
      }
    }
  }
  return store;
}

void BM_BuildWholeMapBody(benchmark::State& state) {
  const auto store = KnownLabyrinth();
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes = BuildWholeMapBody(*store, mkLabyrinth, 0).size();
  // The store does not change between iterations, so the size of the last body stands for the
  // others.
  state.counters["packed_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildWholeMapBody)->Unit(benchmark::kMillisecond);

void BM_ApplyWholeMap(benchmark::State& state) {
  const auto server = KnownLabyrinth();
  const std::vector<std::uint8_t> body = BuildWholeMapBody(*server, mkLabyrinth, 0);
  // The client store is kept across iterations: the first one applies the body to a fresh store,
  // the later ones to a store that has already taken it.
  auto client = TMapStore::Create();
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplyWholeMap(*client, body.data(), body.size()));
}
BENCHMARK(BM_ApplyWholeMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kronvel

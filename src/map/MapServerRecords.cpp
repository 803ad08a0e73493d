/*
 * Puts what the map server sends into a store. ApplyWholeMap inflates the request first, checks
 * its kind and index, then lets a helper for levels or for a forest pull fixed-size records off
 * the same stream. The stream object keeps its position and status from one read to the next, so
 * reads must follow the order of the bytes. The single-cell functions change one cell and carry
 * its known sides over to the neighbours, except the restore, which assigns one cell alone.
 */
#include "map/MapServerRecords.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "map/CellBlock.h"
#include "map/CellSides.h"
#include "map/MapMerge.h"

namespace kronvel {
namespace {

// Inflates a zlib stream on demand, so that no more is produced than asked.
class TInflateStream {
 public:
  TInflateStream(const std::uint8_t* data, std::size_t size) {
    Started = inflateInit(&Stream) == Z_OK;
    Stream.next_in = const_cast<Bytef*>(data);
    // The cap also keeps the size within zlib's 32-bit count.
    Stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, kWholeMapMaxBytes));
  }
  ~TInflateStream() {
    if (Started)
      inflateEnd(&Stream);
  }
  // A copy would share zlib's inner state and end it twice.
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  // True when `count` bytes were produced into `out`.
  bool Read(std::uint8_t* out, std::size_t count) {
    if (!Started)
      return false;
    Stream.next_out = out;
    Stream.avail_out = static_cast<uInt>(count);
    // One call may stop short of the count, so it repeats. Status outlives the call: once the
    // stream has ended or failed, a later Read for more bytes gets nothing.
    while (Stream.avail_out > 0 && Status == Z_OK)
      Status = inflate(&Stream, Z_NO_FLUSH);
    // Checked before Status, because the call that fills the last byte may also report the end of
    // the stream.
    if (Stream.avail_out == 0)
      return true;
    if (Status == Z_OK || Status == Z_BUF_ERROR)
      Status = Z_BUF_ERROR;
    return false;
  }

  std::string Reason() const {
    if (Status == Z_STREAM_END || Status == Z_BUF_ERROR)
      return "the map data ends early";
    return "the map data is not a zlib stream";
  }

 private:
  // Zeroed so that inflateInit finds null allocators and uses zlib's own.
  z_stream Stream{};
  bool Started = false;
  int Status = Z_OK;
};

bool ValidIndex(TMapKind kind, int index) {
  return index >= 0 && index < TMapStore::MapCount(kind);
}

// The reply's kind and index must have been checked already, as both pick the target here
// unchecked.
void StoreLevels(TMapStore& store, TInflateStream& stream, const TMapRequest& reply,
                 TWholeMapUse use, TWholeMapApplied& applied) {
  const auto kind = static_cast<TMapKind>(reply.Kind);
  auto& levelSets = store.LevelSets(kind);
  const int levels = std::min<int>(reply.Levels, kLevelCount);
  std::vector<std::uint8_t> record(kMapLevelBytes);
  auto received = std::make_unique<TMapLevel>();
  for (int level = 0; level < levels; ++level) {
    // The map is touched only after a full record has arrived. If the fifth of nine levels breaks
    // off, four stay stored and LevelsStored is 4.
    if (!stream.Read(record.data(), record.size())) {
      applied.Problem = stream.Reason();
      return;
    }
    TMapLevel& own = levelSets[reply.Index].Levels[level];
    if (use == TWholeMapUse::Replace) {
      ReadMapLevel(record.data(), own);
    } else {
      // A merge needs the old level intact, so the record is decoded beside it first.
      ReadMapLevel(record.data(), *received);
      MergeLevel(own, *received, kind);
    }
    ++applied.LevelsStored;
  }
  // Surplus levels are reported only after those that fit have been stored.
  if (reply.Levels > kLevelCount)
    applied.Problem = "the reply has more levels than a map";
}

void StoreForest(TMapStore& store, TInflateStream& stream, const TMapRequest& reply,
                 TWholeMapUse use, TWholeMapApplied& applied) {
  std::vector<std::uint8_t> record(kForestMapBytes);
  if (!stream.Read(record.data(), record.size())) {
    applied.Problem = stream.Reason();
    return;
  }
  TForestMap& own = store.Forests()[reply.Index];
  if (use == TWholeMapUse::Replace) {
    ReadForestMap(record.data(), own);
  } else {
    auto received = std::make_unique<TForestMap>();
    ReadForestMap(record.data(), *received);
    MergeForest(own, *received);
  }
  applied.LevelsStored = 1;
}

}  // namespace

TWholeMapApplied ApplyWholeMap(TMapStore& store, const std::uint8_t* body, std::size_t size,
                               TWholeMapUse use) {
  TWholeMapApplied applied;
  TInflateStream stream(body, size);
  std::uint8_t request[kMapRequestBytes];
  if (!stream.Read(request, sizeof request)) {
    applied.Problem = stream.Reason();
    return applied;
  }
  const TMapRequest reply = ReadMapRequest(request);
  // Set before the checks, so a refused kind or index still reaches the caller.
  applied.Reply = reply;
  if (reply.Kind >= kMapKindCount) {
    applied.Problem = "the reply names no map kind";
    return applied;
  }
  const auto kind = static_cast<TMapKind>(reply.Kind);
  if (!ValidIndex(kind, reply.Index)) {
    applied.Problem = "the reply names a map the store does not have";
    return applied;
  }
  if (kind == mkForest) {
    StoreForest(store, stream, reply, use, applied);
  } else {
    StoreLevels(store, stream, reply, use, applied);
  }
  return applied;
}

void StoreCellWithSides(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                        const TMapCell& received) {
  TMapCell& cell = store.CellAt(kind, map, level, x, y);
  if (kind == mkLabyrinth) {
    TakeRelayedCell(cell, received);
  } else {
    MergeCell(cell, received);
  }
  // Sides are taken from the received cell, not the merged one, so older knowledge of this cell is
  // not spread again.
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, TCellSide side, TCellSide facing) {
    if (received.*side != wkUnknown)
      store.CellAt(kind, map, level, atX, atY).*facing = received.*side;
  });
}

void MergeCellWithSides(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                        const TMapCell& found) {
  MergeCell(store.CellAt(kind, map, level, x, y), found);
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, TCellSide side, TCellSide facing) {
    TMapCell& neighbour = store.CellAt(kind, map, level, atX, atY);
    if (found.*side != wkUnknown)
      neighbour.*facing = found.*side;
  });
}

const TMapCell& MergeToldCell(TMapStore& store, const TMapCellUpdate& update) {
  MergeCellWithSides(store, update.Kind, update.Index, update.Level, update.X, update.Y,
                     update.Cell);
  TMapCell& cell = store.CellAt(update.Kind, update.Index, update.Level, update.X, update.Y);
  // Bits set on either side survive, so an update with flag 0 clears nothing.
  cell.Flag = static_cast<std::uint8_t>(cell.Flag | update.Cell.Flag);
  if (update.Cell.TrapKind != 0)
    cell.TrapKind = update.Cell.TrapKind;
  return cell;
}

void RestoreServerCell(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                       const TMapCell& value) {
  // Plain assignment, unlike a merge, can also take knowledge away again.
  store.CellAt(kind, map, level, x, y) = value;
}

}  // namespace kronvel

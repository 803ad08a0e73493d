#include "net/MapPackets.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "core/ByteOrder.h"
#include "map/CellBlock.h"
#include "map/CellSides.h"
#include "map/MapMerge.h"
#include "map/TMapDoor.h"

namespace kronvel {
namespace {

// Inflates a zlib stream on demand, so that no more is produced than asked.
class TInflateStream {
 public:
  TInflateStream(const std::uint8_t* data, std::size_t size) {
    Started = inflateInit(&Stream) == Z_OK;
    Stream.next_in = const_cast<Bytef*>(data);
    Stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, kMaxPayloadBytes));
  }
  ~TInflateStream() {
    if (Started)
      inflateEnd(&Stream);
  }
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  // True when `count` bytes were produced into `out`.
  bool Read(std::uint8_t* out, std::size_t count) {
    if (!Started)
      return false;
    Stream.next_out = out;
    Stream.avail_out = static_cast<uInt>(count);
    while (Stream.avail_out > 0 && Status == Z_OK)
      Status = inflate(&Stream, Z_NO_FLUSH);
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
  z_stream Stream{};
  bool Started = false;
  int Status = Z_OK;
};

bool ValidIndex(TMapKind kind, int index) {
  return index >= 0 && index < TMapStore::MapCount(kind);
}

void StoreLevels(TMapStore& store, TInflateStream& stream, const TMapRequest& reply,
                 TWholeMapUse use, TWholeMapApplied& applied) {
  const auto kind = static_cast<TMapKind>(reply.Kind);
  auto& levelSets = store.LevelSets(kind);
  const int levels = std::min<int>(reply.Levels, kLevelCount);
  std::vector<std::uint8_t> record(kMapLevelBytes);
  auto received = std::make_unique<TMapLevel>();
  for (int level = 0; level < levels; ++level) {
    if (!stream.Read(record.data(), record.size())) {
      applied.Problem = stream.Reason();
      return;
    }
    TMapLevel& own = levelSets[reply.Index].Levels[level];
    if (use == TWholeMapUse::Replace) {
      ReadMapLevel(record.data(), own);
    } else {
      ReadMapLevel(record.data(), *received);
      MergeLevel(own, *received, kind);
    }
    ++applied.LevelsStored;
  }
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
  TForestMap& own = store.ForestCells[reply.Index];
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
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, TCellSide side, TCellSide facing) {
    if (received.*side != wkUnknown)
      store.CellAt(kind, map, level, atX, atY).*facing = received.*side;
  });
}

TCellUpdateApplied ApplyUpdateCell(TMapStore& store, std::vector<TNetPlayer>& players,
                                   const std::uint8_t* body, std::size_t size) {
  TStoreDoor door(store);
  return ApplyUpdateCell(door, players, body, size);
}

TCellUpdateApplied ApplyUpdateCell(TMapDoor& door, std::vector<TNetPlayer>& players,
                                   const std::uint8_t* body, std::size_t size) {
  TCellUpdateApplied applied;
  if (size < kNetPlayerBytes)
    return applied;
  const TNetPlayer player = ReadNetPlayer(body);
  if (player.Kind != mkLabyrinth) {
    applied.Complete = size >= kUpdateCellBytes;
    return applied;
  }
  StorePlayer(players, player);
  applied.Player = player;
  if (size < kUpdateCellBytes)
    return applied;
  applied.Complete = true;
  if (player.LabNo >= kLabCount ||
      !TMapStore::InBounds(mkLabyrinth, player.Level, player.X, player.Y)) {
    return applied;
  }
  const TMapCell cell = UnpackCell(ReadUInt32LE(body + kNetPlayerBytes));
  applied.Shown =
      door.Apply(TServerCellReceived{player.LabNo, player.Level, player.X, player.Y, cell})
          .ShownLevel;
  applied.CellWritten = true;
  return applied;
}

bool ApplyPlayerList(std::vector<TNetPlayer>& players, const std::uint8_t* body, std::size_t size) {
  TByteReader reader(body, size);
  std::int32_t count = 0;
  if (!reader.Int32(count))
    return false;
  players.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    if (!reader.Has(kNetPlayerBytes))
      return false;
    players.push_back(ReadNetPlayer(reader.Peek()));
    reader.Skip(kNetPlayerBytes);
  }
  return true;
}

namespace {

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& plain, int level) {
  uLongf packedSize = compressBound(plain.size());
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, plain.data(), plain.size(), level) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  return packed;
}

std::vector<std::uint8_t> PlainWholeMap(const TMapStore& store, TMapKind kind, int index,
                                        int levels) {
  std::vector<std::uint8_t> plain(kMapRequestBytes);
  WriteMapRequest(plain.data(),
                  {kind, static_cast<std::uint8_t>(levels), static_cast<std::uint8_t>(index)});
  if (kind == mkForest) {
    AppendForestMap(plain, store.ForestCells[index]);
    return plain;
  }
  // A level set image without its 4 reserved bytes is the run of level records.
  std::vector<std::uint8_t> levelSet;
  AppendLevelSet(levelSet, store.LevelSets(kind)[index]);
  plain.insert(plain.end(), levelSet.begin() + 4,
               levelSet.begin() + 4 + static_cast<std::ptrdiff_t>(levels * kMapLevelBytes));
  return plain;
}

}  // namespace

std::vector<std::uint8_t> BuildWholeMapBody(const TMapStore& store, TMapKind kind, int index) {
  if (kind >= kMapKindCount || !ValidIndex(kind, index))
    return {};
  // The usual level is quick; only a map too large for it is packed harder.
  for (int levels = kind == mkForest ? 0 : kLevelCount; levels >= 0; --levels) {
    const std::vector<std::uint8_t> plain = PlainWholeMap(store, kind, index, levels);
    for (int effort : {Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION}) {
      std::vector<std::uint8_t> packed = Compress(plain, effort);
      if (!packed.empty() && packed.size() <= kMaxBodyBytes)
        return packed;
    }
    if (kind == mkForest)
      break;
  }
  return {};
}

}  // namespace kronvel

/*
 * Applies player and cell bodies to the player list and the map door, and builds the compressed
 * body of a whole-map reply. ApplyUpdateCell works in stages, player first and cell second, and
 * its result tells how far it came. BuildWholeMapBody lays out a plain image, compresses it and,
 * while it is too large, tries again with fewer levels.
 */
#include "net/MapPackets.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "core/ByteOrder.h"
#include "map/CellBlock.h"
#include "map/TMapDoor.h"

namespace kronvel {

static_assert(kWholeMapMaxBytes == kMaxPayloadBytes);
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
    // A player outside the labyrinths is not stored and no cell is written, but a body of full
    // size still counts as complete.
    applied.Complete = size >= kUpdateCellBytes;
    return applied;
  }
  // Stored before the cell is looked at, so a body cut after the player record still updates the
  // player.
  StorePlayer(players, player);
  applied.Player = player;
  if (size < kUpdateCellBytes)
    return applied;
  applied.Complete = true;
  // A full body naming a place outside the store stays Complete, with CellWritten unset.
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
  // The old list goes once the count is read. With a count of 3 and only two records, those two
  // stay and the result is false; a count of 0 empties the list and succeeds.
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

bool ValidIndex(TMapKind kind, int index) {
  return index >= 0 && index < TMapStore::MapCount(kind);
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& plain, int level) {
  // The buffer starts at zlib's worst case and shrinks to the size compress2 reports. An empty
  // result marks failure, which the caller tests for.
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
    AppendForestMap(plain, store.Forests()[index]);
    return plain;
  }
  // A level set image without its 4 reserved bytes is the run of level records.
  std::vector<std::uint8_t> levelSet;
  AppendLevelSet(levelSet, store.LevelSets(kind)[index]);
  // Copies only the first `levels` records, matching the count written in the head.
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
    // Each round leaves off the highest level still included, so a large map may go out with fewer
    // levels; the receiver learns the number from the head. A forest gets a single round.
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

/*
 * Converts a cell update to and from its fixed 12-byte body. Reading checks every index against
 * the store's limits, while building expects values already in range, since each is cut to one
 * byte.
 */
#include "net/MapCellUpdate.h"

#include "core/ByteOrder.h"
#include "net/MapPackets.h"

namespace kronvel {

std::vector<std::uint8_t> BuildMapCellUpdateBody(const TMapCellUpdate& update) {
  std::vector<std::uint8_t> body(kMapCellUpdateBytes, 0);
  // Castle map 2, level 3, x 12, y 40 gives the bytes 1, 2, 3, 12, 40; the three after them keep
  // their initial 0.
  body[0] = static_cast<std::uint8_t>(update.Kind);
  body[1] = static_cast<std::uint8_t>(update.Index);
  body[2] = static_cast<std::uint8_t>(update.Level);
  body[3] = static_cast<std::uint8_t>(update.X);
  body[4] = static_cast<std::uint8_t>(update.Y);
  WriteUInt32LE(body.data() + 8, PackCell(update.Cell));
  return body;
}

std::optional<TMapCellUpdate> ReadMapCellUpdate(const std::uint8_t* body, std::size_t size) {
  // The size test comes first so that body[0] exists when it is read, and the kind must be valid
  // before the limits below are looked up by it.
  if (size != kMapCellUpdateBytes || body[0] >= kMapKindCount)
    return std::nullopt;
  TMapCellUpdate update;
  update.Kind = static_cast<TMapKind>(body[0]);
  update.Index = body[1];
  update.Level = body[2];
  update.X = body[3];
  update.Y = body[4];
  if (update.Index >= TMapStore::MapCount(update.Kind) ||
      update.Level >= TMapStore::LevelCount(update.Kind) ||
      !TMapStore::InBounds(update.Kind, update.Level, update.X, update.Y)) {
    return std::nullopt;
  }
  update.Cell = UnpackCell(ReadUInt32LE(body + 8));
  return update;
}

}  // namespace kronvel

/*
 * Adds another player's map knowledge to one's own. MergeImage first obtains a raw cell block,
 * either by inflating the image or, failing that, from the start of a map file, and MergeBlock
 * unpacks it into temporary maps and merges cell by cell. The store is not touched until a whole
 * block is at hand. TakeRelayedCell is the counterpart for a single relayed cell, and
 * PackCellBlock makes the stream MergeImage reads.
 */
#include "map/MapMerge.h"

#include <zlib.h>

#include <memory>

#include "core/FileIo.h"
#include "map/CellBlock.h"
#include "map/MapFile.h"

namespace kronvel {
namespace {

// A merge file holds at most one compressed cell block and what follows it;
// zlib packs a block of blank cells into a few kilobytes, real maps into
// less than the block itself.
constexpr std::size_t kMergeFileMaxBytes = 64u << 20;

// Only wkUnknown yields: a passage, though its value is 0, counts as known and replaces one's own
// wall.
TWallKind MergeSide(TWallKind own, TWallKind other) {
  return other == wkUnknown ? own : other;
}

// Any non-zero value from the other side becomes 1; a zero never clears one's own flag.
std::uint8_t MergeFlag(std::uint8_t own, std::uint8_t other) {
  return other != 0 ? 1 : own;
}

}  // namespace

bool TrapKindTold(std::uint8_t trapKind) {
  return trapKind != 0 && trapKind != kTrapKindByHand;
}

void MergeCell(TMapCell& own, const TMapCell& other) {
  own.Top = MergeSide(own.Top, other.Top);
  own.Right = MergeSide(own.Right, other.Right);
  own.Bottom = MergeSide(own.Bottom, other.Bottom);
  own.Left = MergeSide(own.Left, other.Left);
  own.WayUp = MergeFlag(own.WayUp, other.WayUp);
  own.WayDown = MergeFlag(own.WayDown, other.WayDown);
  own.Exit = MergeFlag(own.Exit, other.Exit);
  own.Trap = MergeFlag(own.Trap, other.Trap);
  own.Known = MergeFlag(own.Known, other.Known);
  own.Flag = MergeFlag(own.Flag, other.Flag);
  // Own 4 (by hand) and other 2 gives 2; own 1 and other 2 stays 1; own 0 and other 4 gives 4, as
  // a trap marked by hand is still better than none.
  if (!TrapKindTold(own.TrapKind) && other.TrapKind != 0)
    own.TrapKind = other.TrapKind;
}

// Unlike MergeCell, this starts from the relayed record, so ways, exit and trap follow it even
// when they are 0 there and set in one's own cell. For the trap kind the relayed one wins if told:
// own 1 and relayed 2 gives 2, own 1 and relayed 4 stays 1.
void TakeRelayedCell(TMapCell& own, const TMapCell& relayed) {
  TMapCell taken = relayed;
  taken.Top = MergeSide(own.Top, relayed.Top);
  taken.Right = MergeSide(own.Right, relayed.Right);
  taken.Bottom = MergeSide(own.Bottom, relayed.Bottom);
  taken.Left = MergeSide(own.Left, relayed.Left);
  taken.Known = MergeFlag(own.Known, relayed.Known);
  taken.Flag = MergeFlag(own.Flag, relayed.Flag);
  if (!TrapKindTold(relayed.TrapKind) && own.TrapKind != 0)
    taken.TrapKind = own.TrapKind;
  own = taken;
}

TResult<std::vector<std::uint8_t>> InflatePrefix(const std::uint8_t* data, std::size_t size,
                                                 std::size_t wanted) {
  std::vector<std::uint8_t> out(wanted);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return TError{"zlib could not start inflating."};
  stream.next_in = const_cast<Bytef*>(data);
  // zlib counts its input in a 32-bit field, so a larger size is capped rather than wrapped.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, UINT32_MAX));
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(wanted);
  int status = Z_OK;
  // Ends when the buffer is full, the stream ends or an error comes up. Input that runs out ends
  // it too, since inflate then reports Z_BUF_ERROR instead of Z_OK.
  while (stream.avail_out > 0 && status == Z_OK)
    status = inflate(&stream, Z_NO_FLUSH);
  const std::size_t produced = wanted - stream.avail_out;
  const std::string zlibMessage = stream.msg != nullptr ? stream.msg : "";
  inflateEnd(&stream);
  // The byte count decides, not the status: a stream that holds more than `wanted` bytes leaves
  // the loop with Z_OK and is as good as one that ends exactly there.
  if (produced == wanted)
    return out;
  if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
    return TError{"it is not a zlib stream" +
                  (zlibMessage.empty() ? "" : " (" + zlibMessage + ")") + "."};
  }
  if (status == Z_MEM_ERROR)
    return TError{"there was not enough memory to inflate it."};
  return TError{"it inflates to " + std::to_string(produced) + " bytes, fewer than the " +
                std::to_string(wanted) + " of a cell block."};
}

void MergeLevel(TMapLevel& own, const TMapLevel& other, TMapKind kind) {
  const int size = TMapStore::MapSize(kind);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y)
      MergeCell(own.Cells[x - 1][y - 1], other.Cells[x - 1][y - 1]);
  }
}

void MergeForest(TForestMap& own, const TForestMap& other) {
  const int size = TMapStore::MapSize(mkForest);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y)
      MergeCell(own.Cells[x - 1][y - 1], other.Cells[x - 1][y - 1]);
  }
}

namespace {

// Merges a cell block of the kind into its maps; the block is read into a
// buffer that lives as long as the merge.
void MergeBlock(TMapStore& store, TMapKind kind, const std::uint8_t* block) {
  if (kind == mkForest) {
    // The buffer is on the heap because eight forests take about 880 KB, too much to put on the
    // stack lightly.
    auto other = std::make_unique<std::array<TForestMap, kForestCount>>();
    ReadForestBlock(block, *other);
    auto& own = store.Forests();
    for (int map = 0; map < kForestCount; ++map)
      MergeForest(own[map], (*other)[map]);
    return;
  }
  // Serves labyrinths and castles alike, which works because kLabCount and kCastleCount are both
  // 4; a change to either has to be carried through here.
  auto other = std::make_unique<std::array<TLevelSet, 4>>();
  ReadLevelSetBlock(block, *other);
  auto& own = store.LevelSets(kind);
  for (int map = 0; map < kLabCount; ++map) {
    for (int level = 0; level < kLevelCount; ++level)
      MergeLevel(own[map].Levels[level], (*other)[map].Levels[level], kind);
  }
}

}  // namespace

TStatus MergeImage(TMapStore& store, TMapKind kind, const std::vector<std::uint8_t>& image,
                   const std::string& fileName) {
  auto block = InflatePrefix(image.data(), image.size(), CellBlockBytes(kind));
  if (block) {
    MergeBlock(store, kind, block->data());
  } else {
    // Not a merge file: a map file begins with the same cell block, as is.
    const TStatus mapFile = CheckMapFileLayout(kind, image);
    // A passed check also proves that the image is at least one cell block long, which the merge
    // below relies on. If both attempts fail, the message gives both reasons.
    if (!mapFile) {
      return TError{"The merge file \"" + fileName + "\" was not merged: " + block.Message() +
                    " Nor is it a map file of the active kind: " + mapFile.Message()};
    }
    MergeBlock(store, kind, image.data());
  }
  return TStatus::Success();
}

TStatus MergeMapFile(TMapStore& store, TMapKind kind, const std::string& path) {
  auto image = ReadWholeFile(path, kMergeFileMaxBytes);
  if (!image)
    return image.Error();
  return MergeImage(store, kind, *image, path);
}

std::vector<std::uint8_t> PackCellBlock(const TMapStore& store, TMapKind kind) {
  std::vector<std::uint8_t> block;
  block.reserve(CellBlockBytes(kind));
  AppendCellBlock(block, store, kind);
  // packedSize goes in as the room available, the most zlib may need for this input, and comes
  // back as the bytes really written; the resize then drops the rest.
  uLongf packedSize = compressBound(block.size());
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, block.data(), block.size(), Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  return packed;
}

}  // namespace kronvel

/*
 * Converts cells, levels and whole map records between the store's structs and their packed byte
 * images. Appending grows the caller's vector at its end; reading steps a raw pointer forward by
 * fixed record sizes and checks no length, so the caller must hold the full block. Both directions
 * go map by map, level by level and column by column, and CellOffset computes positions in that
 * same layout, so a change to one needs the same change in the others.
 */
#include "map/CellBlock.h"

#include "core/ByteOrder.h"

namespace kronvel {

// The order of these bytes is the stored format and must mirror ReadCellBytes; `out` needs room
// for eleven bytes.
void WriteCellBytes(std::uint8_t* out, const TMapCell& cell) {
  out[0] = cell.Top;
  out[1] = cell.Right;
  out[2] = cell.Bottom;
  out[3] = cell.Left;
  out[4] = cell.WayUp;
  out[5] = cell.WayDown;
  out[6] = cell.Exit;
  out[7] = cell.Trap;
  out[8] = cell.TrapKind;
  out[9] = cell.Known;
  out[10] = cell.Flag;
}

TMapCell ReadCellBytes(const std::uint8_t* in) {
  TMapCell cell;
  cell.Top = static_cast<TWallKind>(in[0]);
  cell.Right = static_cast<TWallKind>(in[1]);
  cell.Bottom = static_cast<TWallKind>(in[2]);
  cell.Left = static_cast<TWallKind>(in[3]);
  cell.WayUp = in[4];
  cell.WayDown = in[5];
  cell.Exit = in[6];
  cell.Trap = in[7];
  cell.TrapKind = in[8];
  cell.Known = in[9];
  cell.Flag = in[10];
  return cell;
}

// x picks the column and y the cell within it, both counted from 1. Labyrinth map 1, level 2, x 3,
// y 4 gives 176044 + 4 + 2 * 17604 + 4 + 2 * 440 + 3 * 11 = 212173.
std::size_t CellOffset(TMapKind kind, int map, int level, int x, int y) {
  const auto column = static_cast<std::size_t>(x - 1);
  const auto row = static_cast<std::size_t>(y - 1);
  if (kind == mkForest) {
    // The 1 skips the record's Reserved byte; `level` plays no part in a forest.
    return static_cast<std::size_t>(map) * kForestMapBytes + 1 + column * kForestSide * kCellBytes +
           row * kCellBytes;
  }
  // The first 4 skips the set's Reserved bytes, the second the level's own LevelNo.
  return static_cast<std::size_t>(map) * kLevelSetBytes + 4 +
         static_cast<std::size_t>(level) * sizeof(TMapLevel) + 4 +
         column * kLevelSide * kCellBytes + row * kCellBytes;
}

namespace {

template <int Side>
void AppendCells(std::vector<std::uint8_t>& out, const TMapCell (&cells)[Side][Side]) {
  const std::size_t start = out.size();
  out.resize(start + Side * Side * kCellBytes);
  // Taken only after the resize, which may move the vector's storage.
  std::uint8_t* target = out.data() + start;
  for (const auto& column : cells) {
    for (const TMapCell& cell : column) {
      WriteCellBytes(target, cell);
      target += kCellBytes;
    }
  }
}

template <int Side>
void ReadCells(const std::uint8_t* in, TMapCell (&cells)[Side][Side]) {
  for (auto& column : cells) {
    for (TMapCell& cell : column) {
      cell = ReadCellBytes(in);
      in += kCellBytes;
    }
  }
}

// ReadLevelSet gets its pointer by value, so the step to the next record is made here.
void ReadLevelSets(const std::uint8_t* in, std::array<TLevelSet, 4>& levelSets) {
  for (TLevelSet& levelSet : levelSets) {
    ReadLevelSet(in, levelSet);
    in += kLevelSetBytes;
  }
}

void ReadForests(const std::uint8_t* in, std::array<TForestMap, kForestCount>& forests) {
  for (TForestMap& forest : forests) {
    ReadForestMap(in, forest);
    in += kForestMapBytes;
  }
}

}  // namespace

void AppendLevelSet(std::vector<std::uint8_t>& out, const TLevelSet& levelSet) {
  TByteWriter writer(out);
  writer.Bytes(levelSet.Reserved, sizeof levelSet.Reserved);
  for (const TMapLevel& level : levelSet.Levels) {
    // The writer and AppendCells share one vector, so the order of these calls is the order of the
    // bytes.
    writer.Int32(level.LevelNo);
    AppendCells(out, level.Cells);
  }
}

void ReadMapLevel(const std::uint8_t* in, TMapLevel& level) {
  level.LevelNo = ReadInt32LE(in);
  ReadCells(in + 4, level.Cells);
}

void ReadLevelSet(const std::uint8_t* in, TLevelSet& levelSet) {
  for (std::size_t i = 0; i < sizeof levelSet.Reserved; ++i)
    levelSet.Reserved[i] = in[i];
  in += sizeof levelSet.Reserved;
  for (TMapLevel& level : levelSet.Levels) {
    ReadMapLevel(in, level);
    in += sizeof(TMapLevel);
  }
}

void AppendForestMap(std::vector<std::uint8_t>& out, const TForestMap& forest) {
  out.push_back(forest.Reserved);
  AppendCells(out, forest.Cells);
}

void ReadForestMap(const std::uint8_t* in, TForestMap& forest) {
  forest.Reserved = in[0];
  ReadCells(in + 1, forest.Cells);
}

std::size_t CellBlockBytes(TMapKind kind) {
  return kind == mkForest ? kForestBlockBytes : kLabBlockBytes;
}

// Adds behind whatever `out` already holds, so a header may be written first.
void AppendCellBlock(std::vector<std::uint8_t>& out, const TMapStore& store, TMapKind kind) {
  if (kind == mkForest) {
    for (const TForestMap& forest : store.Forests())
      AppendForestMap(out, forest);
  } else {
    for (const TLevelSet& levelSet : store.LevelSets(kind))
      AppendLevelSet(out, levelSet);
  }
}

void ReadCellBlock(const std::uint8_t* in, TMapStore& store, TMapKind kind) {
  if (kind == mkForest) {
    ReadForests(in, store.Forests());
  } else {
    ReadLevelSets(in, store.LevelSets(kind));
  }
}

void ReadLevelSetBlock(const std::uint8_t* in, std::array<TLevelSet, 4>& levelSets) {
  ReadLevelSets(in, levelSets);
}

void ReadForestBlock(const std::uint8_t* in, std::array<TForestMap, kForestCount>& forests) {
  ReadForests(in, forests);
}

}  // namespace kronvel

/*
 * Pins down the 12-byte body that carries one map cell and what a client does with it. The first
 * tests build and read bodies directly and probe the accepted ranges. The later ones wrap a body
 * in a packet, pass it through HandleServerPacket with a recording door over a real store, then
 * look at the cell, its neighbours and what the door was told to show.
 */
#include <gtest/gtest.h>

#include "TRecordingDoor.h"
#include "core/ByteOrder.h"
#include "net/ClientPackets.h"
#include "net/MapCellUpdate.h"
#include "net/NetUtils.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Five address bytes, three zero bytes, then the packed cell with its lowest byte first: 00 61 23
// 04 is 0x04236100. The casts keep only the low byte of each argument.
TBytes Body(int kind, int index, int level, int x, int y) {
  return {static_cast<std::uint8_t>(kind),
          static_cast<std::uint8_t>(index),
          static_cast<std::uint8_t>(level),
          static_cast<std::uint8_t>(x),
          static_cast<std::uint8_t>(y),
          0,
          0,
          0,
          0x00,
          0x61,
          0x23,
          0x04};
}

TEST(MapCellUpdate, LaysOutKindMapLevelCellAndThePackedCell) {
  TMapCellUpdate update;
  update.Kind = mkForest;
  update.Index = 7;
  update.Level = 0;
  update.X = 100;
  update.Y = 3;
  update.Cell = UnpackCell(0x04236100);
  EXPECT_EQ(BuildMapCellUpdateBody(update), Body(2, 7, 0, 100, 3));
  const TBytes body = Body(2, 7, 0, 100, 3);
  EXPECT_EQ(ReadMapCellUpdate(body.data(), body.size()), update);
}

TEST(MapCellUpdate, NamesOnlyPlacesInTheStore) {
  struct TRow {
    int Kind, Index, Level, X, Y;
    bool Valid;
  };
  // Cells count from 1, maps and levels from 0. Kind 1 takes maps up to 3, levels up to 9 and
  // coordinates up to 40; kind 0 stops at coordinate 30; kind 2 has maps up to 7, level 0 alone
  // and coordinates up to 100.
  const TRow rows[] = {
      {1, 3, 9, 40, 40, true},    {1, 4, 9, 40, 40, false},   {1, 3, 10, 40, 40, false},
      {1, 3, 9, 41, 40, false},   {1, 3, 9, 40, 41, false},   {1, 0, 0, 1, 1, true},
      {1, 0, 0, 0, 1, false},     {1, 0, 0, 1, 0, false},     {0, 3, 9, 30, 30, true},
      {0, 3, 9, 31, 30, false},   {2, 7, 0, 100, 100, true},  {2, 8, 0, 100, 100, false},
      {2, 7, 1, 100, 100, false}, {2, 7, 0, 101, 100, false}, {3, 0, 0, 1, 1, false},
  };
  for (const TRow& row : rows) {
    const TBytes body = Body(row.Kind, row.Index, row.Level, row.X, row.Y);
    EXPECT_EQ(ReadMapCellUpdate(body.data(), body.size()).has_value(), row.Valid)
        << row.Kind << " " << row.Index << " " << row.Level << " " << row.X << " " << row.Y;
  }
  const TBytes body = Body(1, 0, 0, 1, 1);
  // The same body is valid at 12 bytes, as the row {1, 0, 0, 1, 1} shows, so only the length can
  // cause these refusals.
  for (const std::size_t size : {std::size_t{11}, std::size_t{13}}) {
    TBytes resized = body;
    resized.resize(size);
    EXPECT_FALSE(ReadMapCellUpdate(resized.data(), resized.size())) << size;
  }
}

TEST(MapCellUpdate, TheClientWritesItLikeALabyrinthCellFromTheServer) {
  auto store = TMapStore::Create();
  store->MapKind = mkCastle;
  store->CastleIndex = 2;
  store->ShownLevel = 4;
  test::TRecordingDoor door(*store);
  std::vector<TNetPlayer> players;
  // Whether the cell reached the level on screen.
  auto handle = [&](const TBytes& body) {
    const TBytes packet = BuildPacket(ptUpdateMapCell, body.data(), body.size());
    // Cleared before each packet, so the result speaks for this one alone. False covers both an
    // empty list and a recorded false.
    door.Shown.clear();
    HandleServerPacket(door, players, packet.data(), packet.size());
    return door.Shown == std::vector<bool>{true};
  };
  // 0x04236100: Top 2, Right 3, Bottom 6 (unknown), Left 1, TrapKind 0.
  EXPECT_TRUE(handle(Body(1, 2, 4, 40, 1)));
  const TMapCell written = store->CellAt(mkCastle, 2, 4, 40, 1);
  EXPECT_EQ(written, UnpackCell(0x04236100));
  // A side is shared by two cells: the left side of column 40 is also the right side of column 39,
  // and both must agree. The unknown bottom side leaves the top of the cell below unknown.
  EXPECT_EQ(store->CellAt(mkCastle, 2, 4, 39, 1).Right, written.Left);
  EXPECT_EQ(store->CellAt(mkCastle, 2, 4, 40, 2).Top, wkUnknown);
  EXPECT_FALSE(handle(Body(1, 1, 4, 5, 5)));  // another castle
  // The cell is stored although it is not on screen; being shown and being written are separate
  // outcomes.
  EXPECT_EQ(store->CellAt(mkCastle, 1, 4, 5, 5), UnpackCell(0x04236100));
  EXPECT_FALSE(handle(Body(2, 0, 0, 50, 50)));  // a forest while a castle is shown
  TMapCell forest = UnpackCell(0x04236100);
  // The packed cell carries TrapKind 0, which does not replace the 255 already in the store.
  forest.TrapKind = 255;  // the blank forest cell's own
  EXPECT_EQ(store->CellAt(mkForest, 0, 0, 50, 50), forest);
  EXPECT_TRUE(players.empty());

  auto blank = TMapStore::Create();
  const TBytes outside = Body(1, 4, 0, 1, 1);
  const TBytes packet = BuildPacket(ptUpdateMapCell, outside.data(), outside.size());
  door.Shown.clear();
  EXPECT_EQ(HandleServerPacket(door, players, packet.data(), packet.size()).Verdict,
            TFrameVerdict::Taken);  // skipped like an unknown packet
  EXPECT_TRUE(door.Shown.empty());
}

TEST(MapCellUpdate, AReceivedCellNeverErasesWhatTheMapKnows) {
  for (const TMapKind kind : {mkCastle, mkForest}) {
    auto store = TMapStore::Create();
    store->MapKind = kind;
    // Forests accept level 0 only; a castle can use 4.
    const int level = kind == mkForest ? 0 : 4;
    TMapCell& own = store->CellAt(kind, 1, level, 7, 7);
    own.Top = own.Right = own.Bottom = own.Left = wkWall;
    own.Known = own.Flag = own.Exit = 1;
    own.TrapKind = 2;
    store->CellAt(kind, 1, level, 7, 8).Top = wkWall;
    test::TRecordingDoor door(*store);
    std::vector<TNetPlayer> players;
    // The other player knows the cell's left side only, a gold door, and a
    // trap kind where no trap is.
    const TMapCell theirs{wkUnknown, wkUnknown, wkUnknown, wkGoldDoor, 0, 0, 0, 0, 3, 1, 0};
    TBytes body = Body(kind, 1, level, 7, 7);
    // Overwrites the packed cell at offset 8, behind the address and the zero bytes, and leaves
    // the address as Body wrote it.
    WriteUInt32LE(body.data() + 8, PackCell(theirs));
    const TBytes packet = BuildPacket(ptUpdateMapCell, body.data(), body.size());
    HandleServerPacket(door, players, packet.data(), packet.size());
    // Only the left side changes, from wall to gold door, because it is the only side the sender
    // knows. The three unknown sides, TrapKind 2 and the flags that are 0 in the received cell
    // keep their own values.
    EXPECT_EQ(store->CellAt(kind, 1, level, 7, 7),
              (TMapCell{wkWall, wkWall, wkWall, wkGoldDoor, 0, 0, 1, 0, 2, 1, 1}))
        << int(kind);
    EXPECT_EQ(store->CellAt(kind, 1, level, 6, 7).Right, wkGoldDoor) << int(kind);
    EXPECT_EQ(store->CellAt(kind, 1, level, 7, 8).Top, wkWall) << int(kind);
  }
}

}  // namespace
}  // namespace kronvel

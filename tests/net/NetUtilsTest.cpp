/*
 * Pins down the byte formats the network code shares: packed cells, player records, map requests
 * and packet headers. Fixed values are checked against single bytes or fields, and round trips
 * then show that writing and reading agree. A format must not drift here, since the bytes are
 * compared literally. The player list's rule for replacing an entry by nick is checked too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/NetUtils.h"

namespace kronvel {
namespace {

TEST(PackedCell, UnpacksFlagsAndSides) {
  TMapCell allFlags;
  allFlags.WayUp = allFlags.WayDown = allFlags.Exit = allFlags.Trap = 1;
  allFlags.Known = allFlags.Flag = 1;
  // Bits 24 to 29 carry the six flags, one bit each.
  EXPECT_EQ(UnpackCell(0x3F000000), allFlags);

  TMapCell sides;
  sides.Top = wkUnknown;
  sides.Right = wkWall;
  sides.Bottom = wkRedDoor;
  sides.Left = wkGreenDoor;
  sides.TrapKind = 4;
  // Read from the top, the hex digits after the flags are Top 6, Right 1, Bottom 2 and Left 3,
  // then the low byte is TrapKind 4.
  EXPECT_EQ(UnpackCell(0x00612304), sides);

  EXPECT_EQ(UnpackCell(0xC0000000), TMapCell{});  // bits 30 and 31 carry nothing
}

TEST(PackedCell, PackIsTheInverseOfUnpack) {
  for (int side = 0; side < kWallKindCount; ++side) {
    TMapCell cell;
    // The sides use the offsets 0, 1, 3 and 7, so that swapped nibbles do not go unnoticed. Known
    // is the opposite of WayUp, which keeps these two bits apart. Side 5, for example, gives Top
    // 5, TrapKind 115, WayUp and Exit set, and Known clear.
    cell.Top = static_cast<TWallKind>(side);
    cell.Right = static_cast<TWallKind>((side + 1) % kWallKindCount);
    cell.Bottom = static_cast<TWallKind>((side + 3) % kWallKindCount);
    cell.Left = static_cast<TWallKind>((side + 7) % kWallKindCount);
    cell.TrapKind = static_cast<std::uint8_t>(side * 23);
    cell.WayUp = side & 1;
    cell.WayDown = (side >> 1) & 1;
    cell.Exit = (side >> 2) & 1;
    cell.Trap = (side >> 3) & 1;
    cell.Known = 1 - (side & 1);
    cell.Flag = (side >> 1) & 1;
    EXPECT_EQ(UnpackCell(PackCell(cell)), cell) << side;
  }
  EXPECT_EQ(PackCell(UnpackCell(0x00612304)), 0x00612304u);
}

TEST(NetPlayer, RecordLayout) {
  TNetPlayer player;
  player.NetNick = "Вася";
  player.NetAddress = "10.0.0.7";
  player.Level = 0x01020304;
  player.X = 12;
  player.Y = 30;
  player.Kind = mkCastle;
  player.LabNo = 3;
  player.CastleNo = 2;
  player.ForestNo = 7;
  // Filled with 0xEE so that a byte the writer skips cannot pass for a written zero.
  std::vector<std::uint8_t> bytes(kNetPlayerBytes, 0xEE);
  WriteNetPlayer(bytes.data(), player);

  const std::vector<std::uint8_t> nick = {4, 0xC2, 0xE0, 0xF1, 0xFF, 0};  // CP1251
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6), nick);
  EXPECT_EQ(bytes[21], 8);
  EXPECT_EQ(bytes[22], '1');
  // The OR is 0 only if all these gap bytes were cleared. They sit between the address and Level,
  // and between Y and Kind.
  EXPECT_EQ(bytes[37] | bytes[38] | bytes[39] | bytes[46] | bytes[47], 0);
  // Level is little-endian in bytes 40 to 43: the 4 of 0x01020304 comes first and the 1 last.
  EXPECT_EQ(bytes[40], 4);
  EXPECT_EQ(bytes[43], 1);
  EXPECT_EQ(bytes[44], 12);
  EXPECT_EQ(bytes[45], 30);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 48, bytes.end()),
            (std::vector<std::uint8_t>{1, 3, 2, 7}));
  EXPECT_EQ(ReadNetPlayer(bytes.data()), player);
}

TEST(NetPlayer, TextsAreCutToTheirFields) {
  TNetPlayer player;
  player.NetNick = "абвгдеёжзийклмнопрстуфх";  // 23 characters
  player.NetAddress = "255.255.255.255.1";
  std::vector<std::uint8_t> bytes(kNetPlayerBytes);
  WriteNetPlayer(bytes.data(), player);
  // The cut counts characters in the one-byte CP1251 form, not UTF-8 bytes, so 20 of the 23
  // letters remain. The 17-character address is cut to 15.
  EXPECT_EQ(bytes[0], 20);
  EXPECT_EQ(bytes[21], 15);
  const TNetPlayer read = ReadNetPlayer(bytes.data());
  EXPECT_EQ(read.NetNick, "абвгдеёжзийклмнопрст");
  EXPECT_EQ(read.NetAddress, "255.255.255.255");

  bytes[0] = 200;  // a length beyond the field reads the field only
  EXPECT_EQ(ReadNetPlayer(bytes.data()).NetNick, "абвгдеёжзийклмнопрст");
}

TEST(NetPlayer, StoreReplacesTheSameNickOnly) {
  std::vector<TNetPlayer> players(2);
  players[0].NetNick = "Anna";
  players[1].NetNick = "Bob";
  TNetPlayer moved;
  moved.NetNick = "Anna";
  moved.X = 5;
  StorePlayer(players, moved);
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].X, 5);
  TNetPlayer other;
  // A nick that matches no entry exactly is appended, while Anna's entry above was replaced in
  // place.
  other.NetNick = "anna";  // case counts
  StorePlayer(players, other);
  EXPECT_EQ(players.size(), 3u);
}

TEST(MapRequest, LayoutAndLevelsByKind) {
  std::uint8_t bytes[kMapRequestBytes] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  // The kind is byte 0, the level value byte 1 and the map index byte 4.
  WriteMapRequest(bytes, MapRequestFor(mkCastle, 3));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 5),
            (std::vector<std::uint8_t>{1, 3, 0, 0, 3}));
  EXPECT_EQ(MapRequestFor(mkLabyrinth, 0).Levels, 9);
  EXPECT_EQ(MapRequestFor(mkForest, 7), (TMapRequest{mkForest, 0, 7}));
  EXPECT_EQ(ReadMapRequest(bytes), (TMapRequest{mkCastle, 3, 3}));
}

TEST(Packet, ReadTakesTheLowestTypeByteAndTheBody) {
  // The first four bytes are the type, of which 5 is used and the 1 above it ignored. The next
  // four claim 0x63 = 99 body bytes, though two follow. ReadPacket returns both the claimed and
  // the real size and leaves it to the caller to compare them.
  const std::vector<std::uint8_t> payload = {0x05, 0x01, 0x00, 0x00, 0x63, 0, 0, 0, 'a', 'b'};
  const auto packet = ReadPacket(payload.data(), payload.size());
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->Type, ptUpdateCell);
  EXPECT_EQ(packet->BodyLength, 0x63u);
  EXPECT_EQ(packet->BodySize, 2u);
  EXPECT_EQ(packet->Body[1], 'b');
  EXPECT_FALSE(ReadPacket(payload.data(), 7));
  // The payload has ten bytes, so the size must be rejected before the body is read.
  EXPECT_TRUE(BuildPacket(ptPlayerInfo, payload.data(), kMaxBodyBytes + 1).empty());
}

}  // namespace
}  // namespace kronvel

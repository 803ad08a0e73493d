/*
 * Checks how the client sorts packets from the server by type. Packets are handed straight to
 * HandleServerPacket, without a socket, and the tests look at the returned verdict and action, the
 * player list and the store.
 */
#include <gtest/gtest.h>

#include "TRecordingDoor.h"
#include "map/CellBlock.h"
#include "net/ClientPackets.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// A cell update body whose player stands in labyrinth 0, so that a wrongly
// dispatched packet would show in the store or the list.
TBytes Packet(std::uint32_t type) {
  TNetPlayer player;
  player.NetNick = "Anna";
  player.X = player.Y = 2;
  TMapCell cell;
  cell.Known = 1;
  const TBytes body = BuildUpdateCellBody(player, cell);
  // Built as a true cell update first, then given the wanted type in its two lowest bytes. For
  // 0x0205 they become 05 02.
  TBytes packet = BuildPacket(ptUpdateCell, body.data(), body.size());
  packet[0] = static_cast<std::uint8_t>(type);
  packet[1] = static_cast<std::uint8_t>(type >> 8);
  return packet;
}

TEST(ServerPacket, TypesTheClientDoesNotReceiveAreIgnored) {
  auto store = TMapStore::Create();
  auto blank = TMapStore::Create();
  std::vector<TNetPlayer> players;
  for (std::uint32_t type : {0u, 1u, 3u, 7u, 8u, 10u, 11u, 255u}) {
    const TBytes packet = Packet(type);
    const TServerPacketResult result =
        HandleServerPacket(*store, players, packet.data(), packet.size());
    // An unknown type is taken and ignored, not refused.
    EXPECT_EQ(result.Verdict, TFrameVerdict::Taken) << type;
    EXPECT_EQ(result.Action, TClientAction::None) << type;
    EXPECT_FALSE(result.PlayersChanged) << type;
  }
  EXPECT_TRUE(players.empty());
  TBytes got, want;
  AppendCellBlock(got, *store, mkLabyrinth);
  AppendCellBlock(want, *blank, mkLabyrinth);
  // Blocks of the used store and an untouched one are compared, so a cell written by mistake would
  // show.
  EXPECT_EQ(got, want);
}

TEST(ServerPacket, OnlyTheLowestTypeByteCounts) {
  auto store = TMapStore::Create();
  test::TRecordingDoor door(*store);
  std::vector<TNetPlayer> players;
  TBytes packet = Packet(0x0205);  // ptUpdateCell
  TServerPacketResult result = HandleServerPacket(door, players, packet.data(), packet.size());
  EXPECT_TRUE(result.PlayersChanged);
  EXPECT_EQ(door.Shown, std::vector<bool>{true});  // labyrinth 0, level 0 is on screen
  EXPECT_EQ(store->CellAt(mkLabyrinth, 0, 0, 2, 2).Known, 1);

  // The type is 0x7F02, but its lowest byte, 2, decides.
  const TBytes ask = {0x02, 0x7F, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(HandleServerPacket(*store, players, ask.data(), ask.size()).Action,
            TClientAction::AnswerPlayerInfo);
  // The header announces 16 bytes and none follow, yet the packet is accepted.
  const TBytes stop = {0x09, 0, 0, 0, 0x10, 0, 0, 0};  // the body length is not checked
  EXPECT_EQ(HandleServerPacket(*store, players, stop.data(), stop.size()).Action,
            TClientAction::ServerShutdown);
  // The header is 8 bytes long, type and body length, so 7 bytes are too few to read it.
  EXPECT_EQ(HandleServerPacket(*store, players, stop.data(), 7).Verdict, TFrameVerdict::Refused);
}

}  // namespace
}  // namespace kronvel

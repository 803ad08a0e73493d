/*
 * Checks what the map server's hub reports to its link when stored cells change, and how it
 * restores cells and passes them on. Test clients join and send framed packets to Hub. The hub
 * answers through TJournalLink, which collects the stored changes in Told and the cell packets
 * sent to each connection in Cells. One clock, Now, moves forward with every packet received.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/ByteOrder.h"
#include "net/Extensions.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/TMapServerHub.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Keeps what the hub stored and the packets it sends.
class TJournalLink : public TServerLink {
 public:
  void Send(TConnectionId to, const TFrame& frame) override {
    // The receive state is new for each call, so every frame sent must be complete in itself.
    TReceiveState state;
    ReceiveFrames(state, frame->data(), frame->size(),
                  [&](const std::uint8_t* payload, std::size_t size) {
                    // The first payload byte is the packet type. Other packets sent to the clients
                    // are taken but not kept, so the tests can count cell packets exactly.
                    if (payload[0] == ptUpdateCell || payload[0] == ptUpdateMapCell)
                      Cells[to].emplace_back(payload, payload + size);
                    return TFrameVerdict::Taken;
                  });
  }
  void Stored(const TStoredCells& cells) override { Told.push_back(cells); }
  std::vector<TStoredCells> Told;
  std::map<TConnectionId, std::vector<TBytes>> Cells;
};

// BuildPacket puts the type in front of the body and BuildFrame wraps the result as it travels on
// the connection.
TBytes FrameOf(TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  return BuildFrame(packet.data(), packet.size());
}

TNetPlayer CastlePlayer(const std::string& nick) {
  TNetPlayer player;
  player.NetNick = nick;
  player.Kind = mkCastle;
  // The same castle that TellCastleCell writes to.
  player.CastleNo = 2;
  return player;
}

// Hub is built from Store and Link, so they have to be declared before it. Now must also exist
// before Join and Receive use it.
class HubJournalTest : public testing::Test {
 protected:
  // The extensions are announced before the player record, so the hub already knows which cell
  // packets the client takes when the player appears. The default address is an IPv4 address in
  // its IPv6-mapped form.
  void Join(TConnectionId id, const TNetPlayer& player, bool takesMapCells,
            const char* address = "::ffff:10.0.0.7") {
    ASSERT_TRUE(Hub.Connected(id, Now, address));
    if (takesMapCells)
      Receive(id, FrameOf(ptExtensions, BuildExtensionsBody(exMapCells)));
    TBytes body(kNetPlayerBytes);
    WriteNetPlayer(body.data(), player);
    Receive(id, FrameOf(ptPlayerInfo, body));
  }
  void Receive(TConnectionId id, const TBytes& frame) {
    ASSERT_TRUE(Hub.Received(id, frame.data(), frame.size(), Now += 100));
  }
  void TellCastleCell(TConnectionId id, int x, TWallKind left) {
    // Starts from the cell as stored and changes only its left side and Known, so no other side
    // can cause a change in the journal.
    TMapCellUpdate update{mkCastle, 2, 1, x, 7, Store->CellAt(mkCastle, 2, 1, x, 7)};
    update.Cell.Left = left;
    update.Cell.Known = 1;
    Receive(id, FrameOf(ptUpdateMapCell, BuildMapCellUpdateBody(update)));
  }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TJournalLink Link;
  TMapServerHub Hub{*Store, Link};
  std::int64_t Now = 1000;
};

TEST_F(HubJournalTest, TellsEachCellAMergeChangedWithWhoSentItAndNothingForACellKnownAlready) {
  Join(1, CastlePlayer("Anna"), true);
  const TMapCell blank = Store->CellAt(mkCastle, 2, 1, 5, 7);
  TellCastleCell(1, 5, wkWall);
  ASSERT_EQ(Link.Told.size(), 1u);
  const TStoredCells& told = Link.Told[0];
  EXPECT_EQ(told.Nick, "Anna");
  EXPECT_EQ(told.Writer, TWriter::Guest);
  // The ::ffff: prefix of the mapped address is gone from the report.
  EXPECT_EQ(told.Address, "10.0.0.7");
  // The wall on the left of (5, 7) is also the right side of (4, 7). Both changes come in one
  // report, the sent cell first.
  ASSERT_EQ(told.Cells.size(), 2u);  // the cell and its left neighbour
  EXPECT_EQ(told.Cells[0].X, 5);
  EXPECT_EQ(told.Cells[0].Before, blank);
  EXPECT_EQ(told.Cells[0].After, Store->CellAt(mkCastle, 2, 1, 5, 7));
  EXPECT_EQ(told.Cells[1].X, 4);
  EXPECT_EQ(told.Cells[1].After.Right, wkWall);
  // Sending the same wall again changes nothing, so no second report follows.
  TellCastleCell(1, 5, wkWall);
  EXPECT_EQ(Link.Told.size(), 1u);
}

TEST_F(HubJournalTest, ARestoreGivesBackOnlyCellsHoldingWhatIsExpectedAndRelaysThemAsTheServers) {
  Join(1, CastlePlayer("Anna"), true);
  TNetPlayer olga;  // a labyrinth program of the earlier protocol
  olga.NetNick = "Olga";
  Join(2, olga, false, "127.0.0.1");
  TellCastleCell(1, 5, wkWall);
  const TMapCell walled = Store->CellAt(mkCastle, 2, 1, 5, 7);
  TMapCell restored = walled;
  restored.Left = wkPassage;
  TMapCell labyrinth = Store->CellAt(mkLabyrinth, 0, 3, 9, 9);
  TMapCell other = labyrinth;
  other.Top = wkWall;
  // Forgets what the first cell caused to be sent; from here on only packets from the restore are
  // counted.
  Link.Cells.clear();
  const TRestoreResult result =
      Hub.RestoreCells({{mkCastle, 2, 1, 5, 7, walled, restored},
                        {mkCastle, 2, 1, 6, 7, walled, restored},  // holds something else: kept
                        {mkLabyrinth, 0, 3, 9, 9, labyrinth, other}},
                       "revert:Vandal", "local");
  ASSERT_EQ(result.Restored.size(), 2u);
  ASSERT_EQ(result.Kept.size(), 1u);
  EXPECT_EQ(result.Kept[0].X, 6);
  EXPECT_EQ(Store->CellAt(mkCastle, 2, 1, 5, 7), restored);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 3, 9, 9), other);
  EXPECT_TRUE(Hub.MapsChanged(mkCastle));
  ASSERT_EQ(Link.Told.size(), 2u);
  EXPECT_EQ(Link.Told[1].Nick, "revert:Vandal");
  EXPECT_EQ(Link.Told[1].Writer, TWriter::Server);
  // One entry for each restored cell: unlike a merge, the restore adds no neighbours. Both maps
  // share a single report.
  EXPECT_EQ(Link.Told[1].Cells.size(), 2u);
  // Each to the players of its map, as they take cells.
  ASSERT_EQ(Link.Cells[1].size(), 1u);
  EXPECT_EQ(Link.Cells[1][0][0], ptUpdateMapCell);
  ASSERT_EQ(Link.Cells[2].size(), 1u);
  ASSERT_EQ(Link.Cells[2][0][0], ptUpdateCell);
  // The older packet has no field for the place. It is told through a player record, so the server
  // appears as a player standing at level 3, column 9. The packed cell follows the record.
  const TNetPlayer server = ReadNetPlayer(Link.Cells[2][0].data() + kPacketHeaderBytes);
  EXPECT_EQ(server.NetNick, TMapServerHub::kServerNick);
  EXPECT_EQ(server.Level, 3);
  EXPECT_EQ(server.X, 9);
  EXPECT_EQ(
      UnpackCell(ReadUInt32LE(Link.Cells[2][0].data() + kPacketHeaderBytes + kNetPlayerBytes)),
      other);
}

}  // namespace
}  // namespace kronvel

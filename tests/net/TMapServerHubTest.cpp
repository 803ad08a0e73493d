#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/ByteOrder.h"
#include "map/CellBlock.h"
#include "net/MapPackets.h"
#include "net/TMapServerHub.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Keeps every frame the hub sends, as received packets per connection.
class TRecordingLink : public TServerLink {
 public:
  void Send(TConnectionId to, const TBytes& frame) override {
    TReceiveState state;
    ReceiveFrames(state, frame.data(), frame.size(),
                  [&](const std::uint8_t* payload, std::size_t size) {
                    Packets[to].emplace_back(payload, payload + size);
                    return TFrameVerdict::Taken;
                  });
  }
  std::vector<std::uint8_t> Types(TConnectionId id) {
    std::vector<std::uint8_t> types;
    for (const TBytes& packet : Packets[id])
      types.push_back(packet[0]);
    return types;
  }
  std::map<TConnectionId, std::vector<TBytes>> Packets;
};

TBytes FrameOf(TPacketType type, const TBytes& body) {
  return BuildPacketFrame(type, body.data(), body.size());
}

TNetPlayer Player(const char* nick, int labNo, int level = 0, int x = 0, int y = 0) {
  TNetPlayer player;
  player.NetNick = nick;
  player.LabNo = static_cast<std::uint8_t>(labNo);
  player.Level = level;
  player.X = static_cast<std::uint8_t>(x);
  player.Y = static_cast<std::uint8_t>(y);
  return player;
}

TBytes PlayerBody(const TNetPlayer& player) {
  TBytes body(kNetPlayerBytes);
  WriteNetPlayer(body.data(), player);
  return body;
}

class HubTest : public testing::Test {
 protected:
  TStatus Send(TConnectionId id, const TBytes& bytes, std::int64_t nowMs = 1000) {
    return Hub.Received(id, bytes.data(), bytes.size(), nowMs);
  }
  void Identify(TConnectionId id, const TNetPlayer& player) {
    Hub.Connected(id);
    ASSERT_TRUE(Send(id, FrameOf(ptPlayerInfo, PlayerBody(player))));
  }
  TBytes LabBlock() {
    TBytes block;
    AppendCellBlock(block, *Store, mkLabyrinth);
    return block;
  }

  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingLink Link;
  TMapServerHub Hub{*Store, Link};
};

TEST_F(HubTest, AsksEveryConnectionWhoItIsAndListsTheOthers) {
  Identify(1, Player("Anna", 0));
  Identify(2, Player("Bob", 1));
  Hub.Connected(3);  // not identified: gets the list, is not on it
  EXPECT_EQ(Link.Types(1), TBytes{ptGetPlayerInfo});
  EXPECT_TRUE(Hub.PlayerListChanged());
  Hub.SendPlayerLists();
  EXPECT_FALSE(Hub.PlayerListChanged());

  auto listOf = [&](TConnectionId id) {
    const TBytes& packet = Link.Packets[id].back();
    EXPECT_EQ(packet[0], ptSendPlayerList);
    std::vector<TNetPlayer> players;
    EXPECT_TRUE(ApplyPlayerList(players, packet.data() + 8, packet.size() - 8));
    return players;
  };
  EXPECT_EQ(listOf(1), std::vector<TNetPlayer>{Player("Bob", 1)});
  EXPECT_EQ(listOf(2), std::vector<TNetPlayer>{Player("Anna", 0)});
  EXPECT_EQ(listOf(3).size(), 2u);

  ASSERT_TRUE(Send(1, FrameOf(ptPlayerInfo, PlayerBody(Player("Anna", 0)))));
  EXPECT_FALSE(Hub.PlayerListChanged());  // the same record again
  Hub.Disconnected(2);
  EXPECT_TRUE(Hub.PlayerListChanged());
  Hub.AskPlayers();
  EXPECT_EQ(Link.Types(1).back(), ptGetPlayerInfo);
  EXPECT_EQ(Link.Types(2).back(), ptSendPlayerList);
}

TEST_F(HubTest, AnswersAMapRequestWithTheWholeMapAsItIsNow) {
  Store->CastleCells[3].Levels[2].Cells[7][8].Flag = 1;
  Hub.Connected(1);
  auto reply = [&](TMapKind kind, int index) {
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(kind, index));
    EXPECT_TRUE(Send(1, FrameOf(ptGetAllMap, request)));
    const TBytes& packet = Link.Packets[1].back();
    EXPECT_EQ(packet[0], ptReciveAllMap);
    EXPECT_EQ(ReadUInt32LE(packet.data() + 4), packet.size() - 8);
    auto client = TMapStore::Create();
    EXPECT_EQ(ApplyWholeMap(*client, packet.data() + 8, packet.size() - 8, TWholeMapUse::Replace)
                  .LevelsStored,
              kind == mkForest ? 1 : 10);
    return client;
  };
  EXPECT_EQ(reply(mkCastle, 3)->CastleCells[3].Levels[2].Cells[7][8].Flag, 1);

  EXPECT_EQ(reply(mkLabyrinth, 1)->LabCells[1].Levels[6].Cells[2][3].Known, 0);
  TMapCell found;
  found.Known = 1;
  ASSERT_TRUE(
      Send(1, FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 1, 6, 3, 4), found))));
  EXPECT_EQ(reply(mkLabyrinth, 1)->LabCells[1].Levels[6].Cells[2][3].Known, 1);
}

TEST_F(HubTest, MergesACellAndRelaysItToTheSameLabyrinthOnly) {
  Identify(1, Player("Anna", 2));
  Identify(2, Player("Bob", 2));
  Identify(3, Player("Carl", 1));
  Hub.Connected(4);  // not identified: his labyrinth is not known
  Store->CellAt(mkLabyrinth, 2, 4, 10, 10).Trap = 1;
  TMapCell found;
  found.Top = wkBlueDoor;
  found.Right = wkUnknown;
  found.Bottom = wkWall;
  found.Left = wkPassage;
  found.Known = 1;
  ASSERT_TRUE(
      Send(1, FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 2, 4, 10, 10), found))));
  EXPECT_TRUE(Hub.MapsChanged());

  TMapCell merged = TMapStore::BlankCell(mkLabyrinth, 10, 10);
  merged.Top = wkBlueDoor;
  merged.Bottom = wkWall;
  merged.Left = wkPassage;
  merged.Known = 1;
  merged.Trap = 1;
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 10, 10), merged);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 10, 9).Bottom, wkBlueDoor);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 11, 10).Left, wkUnknown);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 9, 10).Right, wkPassage);

  EXPECT_EQ(Link.Types(1).back(), ptGetPlayerInfo);  // not back to the sender
  EXPECT_EQ(Link.Types(3).back(), ptGetPlayerInfo);
  EXPECT_EQ(Link.Types(4).back(), ptGetPlayerInfo);
  const TBytes& relayed = Link.Packets[2].back();
  ASSERT_EQ(relayed[0], ptUpdateCell);
  ASSERT_EQ(relayed.size(), 8 + kUpdateCellBytes);
  EXPECT_EQ(ReadNetPlayer(relayed.data() + 8).NetNick, "Anna");
  EXPECT_EQ(UnpackCell(ReadUInt32LE(relayed.data() + 8 + kNetPlayerBytes)), merged);
}

TEST_F(HubTest, MisbehavingConnectionsAreRefusedBeforeTheMapsChange) {
  const TBytes update =
      FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Eve", 0, 0, 5, 5), TMapCell{}));
  TBytes lyingLength = update;
  WriteUInt32LE(lyingLength.data() + 8, 12);
  TBytes wideType = update;
  wideType[5] = 1;
  TBytes badRequest(kMapRequestBytes);
  WriteMapRequest(badRequest.data(), {mkForest, 0, 8});
  const std::vector<std::pair<const char*, TBytes>> cases = {
      {"frame shorter than a header", BuildFrame(update.data() + 4, 7)},
      {"body length does not match", lyingLength},
      {"type beyond a byte", wideType},
      {"server-only type", FrameOf(ptReciveAllMap, TBytes(10))},
      {"record of the wrong size", FrameOf(ptPlayerInfo, TBytes(51))},
      {"map that does not exist", FrameOf(ptGetAllMap, badRequest)},
      {"oversized frame", TBytes{0x01, 0x04, 0, 0}},
  };
  const TBytes before = LabBlock();
  for (const auto& [name, bad] : cases) {
    Hub.Connected(7);
    TBytes stream = bad;
    stream.insert(stream.end(), update.begin(), update.end());  // must not be applied
    EXPECT_FALSE(Send(7, stream)) << name;
    Hub.Disconnected(7);
  }
  EXPECT_EQ(LabBlock(), before);
  EXPECT_FALSE(Hub.MapsChanged());

  Hub.Connected(8);
  EXPECT_TRUE(Send(8, FrameOf(ptSendAllMarkers, TBytes(3))));  // known, not served: ignored
}

TEST_F(HubTest, TooManyPacketsTooFastAreRefused) {
  Hub.Connected(1);
  const TBytes info = FrameOf(ptPlayerInfo, PlayerBody(Player("Anna", 0)));
  TBytes burst;
  for (int i = 0; i < 200; ++i)
    burst.insert(burst.end(), info.begin(), info.end());
  EXPECT_TRUE(Send(1, burst, 1000));
  EXPECT_FALSE(Send(1, info, 1000));

  Hub.Connected(2);
  for (int second = 0; second < 20; ++second) {  // a steady 40 a second is fine
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(Send(2, info, 1000 + second * 1000 + i * 25));
  }
}

}  // namespace
}  // namespace kronvel

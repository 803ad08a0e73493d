/*
 * Drives a hub with hand-made frames and a hand clock, and reads from a recording link what it
 * sends to whom. Connected brings the extensions and the question who the client is; Received then
 * changes players and maps and relays cells at once, while player lists wait for SendPlayerLists
 * and overdue connections for Expired. HubTest covers asking, merging, relaying, refusing and
 * closing on one store. TReplyBench covers how long a packed map reply may be used again. Time
 * moves only through the nowMs passed in, so each limit is tried just below, on and just above its
 * edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/ByteOrder.h"
#include "map/CellBlock.h"
#include "net/ClientPackets.h"
#include "net/Extensions.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/TMapServerHub.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Keeps every frame the hub sends, as received packets per connection.
class TRecordingLink : public TServerLink {
 public:
  void Send(TConnectionId to, const TFrame& frame) override {
    // Checked before the frame is unpacked, so that a test with over a thousand connections does
    // not keep all their lists.
    if (!Only.empty() && !Only.contains(to))
      return;
    TReceiveState state;
    ReceiveFrames(state, frame->data(), frame->size(),
                  [&](const std::uint8_t* payload, std::size_t size) {
                    Packets[to].emplace_back(payload, payload + size);
                    return TFrameVerdict::Taken;
                  });
  }
  // The types in the order they were sent; back() is the latest. Many tests below use it to show
  // that nothing came after a given packet.
  std::vector<std::uint8_t> Types(TConnectionId id) {
    std::vector<std::uint8_t> types;
    for (const TBytes& packet : Packets[id])
      types.push_back(packet[0]);
    return types;
  }
  std::map<TConnectionId, std::vector<TBytes>> Packets;
  std::set<TConnectionId> Only;  // when not empty: record these connections only
};

TBytes FrameOf(TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  return BuildFrame(packet.data(), packet.size());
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

TNetPlayer CastlePlayer(const char* nick, int castleNo) {
  TNetPlayer player = Player(nick, 0);
  // Kind decides which map the player is on. LabNo stays 0 but does not put him in labyrinth 0.
  player.Kind = mkCastle;
  player.CastleNo = static_cast<std::uint8_t>(castleNo);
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
    Hub.Connected(id, 1000, "127.0.0.1");
    ASSERT_TRUE(Send(id, FrameOf(ptPlayerInfo, PlayerBody(player))));
  }
  // The store's labyrinth cells as bytes, to compare before and after without naming single cells.
  TBytes LabBlock() {
    TBytes block;
    AppendCellBlock(block, *Store, mkLabyrinth);
    return block;
  }

  // Declared before the hub because it is built from them, and members are initialised in this
  // order.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingLink Link;
  TMapServerHub Hub{*Store, Link};
};

TEST_F(HubTest, AsksEveryConnectionWhoItIsAndListsTheOthers) {
  Identify(1, Player("Anna", 0));
  Identify(2, Player("Bob", 1));
  Hub.Connected(3, 1000, "127.0.0.1");  // not identified: gets the list, is not on it
  EXPECT_EQ(Link.Types(1), (TBytes{ptExtensions, ptGetPlayerInfo}));
  EXPECT_TRUE(Hub.PlayerListChanged());
  Hub.SendPlayerLists(1000);
  EXPECT_FALSE(Hub.PlayerListChanged());

  auto listOf = [&](TConnectionId id) {
    // Relies on the list being the last packet sent so far.
    const TBytes& packet = Link.Packets[id].back();
    EXPECT_EQ(packet[0], ptSendPlayerList);
    std::vector<TNetPlayer> players;
    EXPECT_TRUE(ApplyPlayerList(players, packet.data() + 8, packet.size() - 8));
    return players;
  };
  EXPECT_EQ(listOf(1), std::vector<TNetPlayer>{Player("Bob", 1)});
  EXPECT_EQ(listOf(2), std::vector<TNetPlayer>{Player("Anna", 0)});
  // Both identified players: this connection has no record of its own to leave out.
  EXPECT_EQ(listOf(3).size(), 2u);

  ASSERT_TRUE(Send(1, FrameOf(ptPlayerInfo, PlayerBody(Player("Anna", 0)))));
  EXPECT_FALSE(Hub.PlayerListChanged());  // the same record again
  Hub.Disconnected(2);
  EXPECT_TRUE(Hub.PlayerListChanged());
  Hub.AskPlayers(1000);
  EXPECT_EQ(Link.Types(1).back(), ptGetPlayerInfo);
  // Connection 2 is gone, so the poll does not reach it and its list stays the last thing it was
  // sent.
  EXPECT_EQ(Link.Types(2).back(), ptSendPlayerList);
}

TEST_F(HubTest, AnswersAMapRequestWithTheWholeMapAsItIsNow) {
  // Set in the store directly, not through the hub, so the reply has to be read from the store.
  Store->LevelSets(mkCastle)[3].Levels[2].Cells[7][8].Flag = 1;
  Hub.Connected(1, 1000, "127.0.0.1");
  auto reply = [&](TMapKind kind, int index) {
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(kind, index));
    EXPECT_TRUE(Send(1, FrameOf(ptGetAllMap, request)));
    const TBytes& packet = Link.Packets[1].back();
    EXPECT_EQ(packet[0], ptReciveAllMap);
    // The header holds the length of the body at byte 4; the header's own 8 bytes are not counted.
    EXPECT_EQ(ReadUInt32LE(packet.data() + 4), packet.size() - 8);
    auto client = TMapStore::Create();
    // A labyrinth or castle reply fills ten levels, a forest reply one. The target store is new,
    // so what is found in it came from the reply.
    EXPECT_EQ(ApplyWholeMap(*client, packet.data() + 8, packet.size() - 8, TWholeMapUse::Replace)
                  .LevelsStored,
              kind == mkForest ? 1 : 10);
    return client;
  };
  EXPECT_EQ(reply(mkCastle, 3)->LevelSets(mkCastle)[3].Levels[2].Cells[7][8].Flag, 1);

  // Asked once before the cell is found: the reply packed for this must not be what the second
  // request gets.
  EXPECT_EQ(reply(mkLabyrinth, 1)->LevelSets(mkLabyrinth)[1].Levels[6].Cells[2][3].Known, 0);
  TMapCell found;
  found.Known = 1;
  ASSERT_TRUE(
      Send(1, FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 1, 6, 3, 4), found))));
  // The player stands at X 3, Y 4 and the array is read at [2][3]: labyrinth coordinates start at
  // 1, the array at 0.
  EXPECT_EQ(reply(mkLabyrinth, 1)->LevelSets(mkLabyrinth)[1].Levels[6].Cells[2][3].Known, 1);
}

TEST_F(HubTest, MergesACellAndRelaysItToTheSameLabyrinthOnly) {
  Identify(1, Player("Anna", 2));
  Identify(2, Player("Bob", 2));
  Identify(3, Player("Carl", 1));
  Hub.Connected(4, 1000, "127.0.0.1");  // not identified: his labyrinth is not known
  TNetPlayer dora = CastlePlayer("Dora", 0);
  dora.LabNo = 2;  // selected, but he walks a castle now
  Identify(5, dora);
  // Known to the server but not to Anna. It must survive the merge and go out with the relayed
  // cell.
  Store->CellAt(mkLabyrinth, 2, 4, 10, 10).Trap = 1;
  TMapCell found;
  found.Top = wkBlueDoor;
  // An unknown side tells nothing: it must change neither this cell nor the neighbour on that
  // side.
  found.Right = wkUnknown;
  found.Bottom = wkWall;
  found.Left = wkPassage;
  found.Known = 1;
  ASSERT_TRUE(
      Send(1, FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 2, 4, 10, 10), found))));
  EXPECT_TRUE(Hub.MapsChanged());

  // Right is left as a blank cell has it, because Anna did not know that side. The trap comes from
  // the store.
  TMapCell merged = TMapStore::BlankCell(mkLabyrinth, 10, 10);
  merged.Top = wkBlueDoor;
  merged.Bottom = wkWall;
  merged.Left = wkPassage;
  merged.Known = 1;
  merged.Trap = 1;
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 10, 10), merged);
  // A wall belongs to two cells, so each known side is written to the neighbour as well. Y grows
  // downwards: the top of (10, 10) is the bottom of (10, 9), and its left side is the right side
  // of (9, 10).
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 10, 9).Bottom, wkBlueDoor);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 11, 10).Left, wkUnknown);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 9, 10).Right, wkPassage);

  EXPECT_EQ(Link.Types(1).back(), ptGetPlayerInfo);  // not back to the sender
  // No lists are sent in this test, so the question asked on connecting is still the last packet
  // of everyone who was passed over.
  EXPECT_EQ(Link.Types(3).back(), ptGetPlayerInfo);
  EXPECT_EQ(Link.Types(4).back(), ptGetPlayerInfo);
  EXPECT_EQ(Link.Types(5).back(), ptGetPlayerInfo);
  const TBytes& relayed = Link.Packets[2].back();
  ASSERT_EQ(relayed[0], ptUpdateCell);
  // After the header come the sender's record and then the packed cell.
  ASSERT_EQ(relayed.size(), 8 + kUpdateCellBytes);
  EXPECT_EQ(ReadNetPlayer(relayed.data() + 8).NetNick, "Anna");
  // What is relayed is the merged cell with the trap, not the one Anna sent.
  EXPECT_EQ(UnpackCell(ReadUInt32LE(relayed.data() + 8 + kNetPlayerBytes)), merged);
}

TEST_F(HubTest, EveryConnectionIsToldTheExtensionsFirstAndMayTellItsOwn) {
  Hub.Connected(1, 1000, "127.0.0.1");
  ASSERT_EQ(Link.Types(1), (TBytes{ptExtensions, ptGetPlayerInfo}));
  const TBytes& told = Link.Packets[1].front();
  EXPECT_EQ(TBytes(told.begin() + kPacketHeaderBytes, told.end()), BuildExtensionsBody(exMapCells));
  // A mask of four bytes, or more from a later program: taken.
  for (const std::size_t size : {std::size_t{4}, std::size_t{5}}) {
    TBytes body(size, 0);
    body[0] = exMapCells;
    // Only the first four bytes are needed, so a longer mask does not end the connection. Three
    // bytes are refused, as a later test shows.
    EXPECT_TRUE(Send(1, FrameOf(ptExtensions, body))) << size;
  }
  // A poll asks for the player again but must not repeat the extensions.
  Hub.AskPlayers(2000);
  const TBytes types = Link.Types(1);
  EXPECT_EQ(types.back(), ptGetPlayerInfo);  // told once per connection
  EXPECT_EQ(std::count(types.begin(), types.end(), ptExtensions), 1);
}

TEST_F(HubTest, KeepsTheTrapKindACellTells) {
  Identify(1, Player("Anna", 2));
  Identify(2, Player("Bob", 2));
  TMapCell found;
  found.Known = found.Trap = 1;
  found.TrapKind = 2;
  ASSERT_TRUE(
      Send(1, FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 2, 4, 10, 10), found))));
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 10, 10).TrapKind, 2);
  // Bob's own page cannot tell it: the server's is what he is sent.
  found.TrapKind = 0;
  ASSERT_TRUE(
      Send(2, FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Bob", 2, 4, 10, 10), found))));
  // Kind 0 tells nothing about the trap, so the stored 2 stays.
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 4, 10, 10).TrapKind, 2);
  const TBytes& relayed = Link.Packets[1].back();
  ASSERT_EQ(relayed[0], ptUpdateCell);
  // Anna gets the server's 2 although Bob sent 0; passing on his cell as it came would wipe out
  // what she knew.
  EXPECT_EQ(UnpackCell(ReadUInt32LE(relayed.data() + 8 + kNetPlayerBytes)).TrapKind, 2);
}

TEST_F(HubTest, MisbehavingConnectionsAreRefusedBeforeTheMapsChange) {
  const TBytes update =
      FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Eve", 0, 0, 5, 5), TMapCell{}));
  // In a frame the prefix takes 4 bytes and the packet's length field lies 4 bytes into the
  // header, hence byte 8. The 12 written there is not the length of the body that follows.
  TBytes lyingLength = update;
  WriteUInt32LE(lyingLength.data() + 8, 12);
  TBytes wideType = update;
  // Byte 5 is the second byte of the type field, so the type becomes 256 more than ptUpdateCell. A
  // hub that looked at the low byte alone would take it for a valid update.
  wideType[5] = 1;
  TBytes badRequest(kMapRequestBytes);
  WriteMapRequest(badRequest.data(), {mkForest, 0, 8});
  // The first case has 7 bytes where a header needs 8. The last is only a length prefix and must
  // be refused for the length it announces.
  const std::vector<std::pair<const char*, TBytes>> cases = {
      {"frame shorter than a header", BuildFrame(update.data() + 4, 7)},
      {"body length does not match", lyingLength},
      {"type beyond a byte", wideType},
      {"server-only type", FrameOf(ptReciveAllMap, TBytes(10))},
      {"record of the wrong size", FrameOf(ptPlayerInfo, TBytes(51))},
      {"extensions shorter than the mask", FrameOf(ptExtensions, TBytes(3))},
      {"map that does not exist", FrameOf(ptGetAllMap, badRequest)},
      {"oversized frame", TBytes{0x01, 0x04, 0, 0}},
  };
  const TBytes before = LabBlock();
  for (const auto& [name, bad] : cases) {
    // The number 7 can be used in each round because the connection is dropped at the end of the
    // last one.
    Hub.Connected(7, 1000, "127.0.0.1");
    TBytes stream = bad;
    stream.insert(stream.end(), update.begin(), update.end());  // must not be applied
    EXPECT_FALSE(Send(7, stream)) << name;
    Hub.Disconnected(7);
  }
  // The valid update behind each bad frame would have changed the cells, so equal bytes show that
  // the hub stopped at the bad one.
  EXPECT_EQ(LabBlock(), before);
  EXPECT_FALSE(Hub.MapsChanged());

  Hub.Connected(8, 1000, "127.0.0.1");
  EXPECT_TRUE(Send(8, FrameOf(ptSendAllMarkers, TBytes(3))));  // known, not served: ignored
}

TEST_F(HubTest, TooManyPacketsTooFastAreRefused) {
  Hub.Connected(1, 1000, "127.0.0.1");
  const TBytes info = FrameOf(ptPlayerInfo, PlayerBody(Player("Anna", 0)));
  TBytes burst;
  // All 200 come in one call at the same time; that is still allowed, and the next packet at that
  // time is one too many.
  for (int i = 0; i < 200; ++i)
    burst.insert(burst.end(), info.begin(), info.end());
  EXPECT_TRUE(Send(1, burst, 1000));
  EXPECT_FALSE(Send(1, info, 1000));

  Hub.Connected(2, 1000, "127.0.0.1");
  for (int second = 0; second < 20; ++second) {  // a steady 40 a second is fine
    // One packet every 25 ms for 20 seconds makes 800, four times the burst, so the limit is on
    // the pace and not on the total.
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(Send(2, info, 1000 + second * 1000 + i * 25));
  }
}

TEST_F(HubTest, AListHoldsThePlayersOfTheOwnMapFirstAndAsManyAsAPacketHolds) {
  // The sizes tried below lie around this number and have to move with it.
  ASSERT_EQ(TMapServerHub::kPlayersPerList, 1260u);
  constexpr std::size_t kLabPlayers = 10;
  // Everybody else in the list of one labyrinth player and one castle player.
  for (const std::size_t others : {std::size_t{1259}, std::size_t{1260}, std::size_t{1261}}) {
    auto store = TMapStore::Create();
    TRecordingLink link;
    TMapServerHub hub(*store, link);
    const std::size_t total = others + 1;
    const TConnectionId castleObserver = 1;
    // The last to connect, so the players of his own labyrinth come first in his list only if the
    // hub puts them there.
    const TConnectionId labObserver = total;
    link.Only = {castleObserver, labObserver};
    // Castle players connect first, the labyrinth's last.
    std::vector<std::string> nicks;
    for (TConnectionId id = 1; id <= total; ++id) {
      nicks.push_back("p" + std::to_string(id));
      // The last ten numbers are in labyrinth 1, the rest in castle 2. With 1260 players in all, 1
      // to 1250 are in the castle and 1251 to 1260 in the labyrinth.
      const TNetPlayer player = id > total - kLabPlayers ? Player(nicks.back().c_str(), 1)
                                                         : CastlePlayer(nicks.back().c_str(), 2);
      // Loopback connections are not limited per address; from another address the ninth would be
      // refused.
      hub.Connected(id, 1000, "127.0.0.1");
      // The frame is built twice, once for its bytes and once for its size. Both temporaries live
      // until the call has returned.
      ASSERT_TRUE(hub.Received(id, FrameOf(ptPlayerInfo, PlayerBody(player)).data(),
                               FrameOf(ptPlayerInfo, PlayerBody(player)).size(), 1000));
    }
    // The clock can stand still because nobody has had a list yet, so each one is due at once. The
    // loop ends when no client is left waiting.
    while (hub.PlayerListChanged())  // thousands of lists take rounds
      hub.SendPlayerLists(1000);
    auto listOf = [&](TConnectionId id) {
      const TBytes& packet = link.Packets[id].back();
      std::vector<TNetPlayer> players;
      EXPECT_TRUE(ApplyPlayerList(players, packet.data() + 8, packet.size() - 8));
      return players;
    };
    // 1259 and 1260 others fit; of 1261 one is left out.
    const std::size_t expected = std::min<std::size_t>(others, 1260);
    const std::vector<TNetPlayer> labList = listOf(labObserver);
    ASSERT_EQ(labList.size(), expected) << others;
    // Nine others share his labyrinth. Nicknames count from 1 and the vector from 0, so
    // nicks[total - 10] is the first of the ten.
    for (std::size_t i = 0; i + 1 < kLabPlayers; ++i)
      EXPECT_EQ(labList[i].NetNick, nicks[total - kLabPlayers + i]) << others;
    EXPECT_EQ(labList[kLabPlayers - 1].NetNick, "p1") << others;  // then the castle's, in order
    const std::vector<TNetPlayer> castleList = listOf(castleObserver);
    ASSERT_EQ(castleList.size(), expected) << others;
    // The observer is p1 himself, so his list starts with p2.
    EXPECT_EQ(castleList.front().NetNick, "p2");
    // The castle holds total - 11 others, which makes total - 12 the index of the last one. The
    // labyrinth's first player follows right after.
    EXPECT_EQ(castleList[total - kLabPlayers - 2].Kind, mkCastle);
    EXPECT_EQ(castleList[total - kLabPlayers - 1].NetNick, nicks[total - kLabPlayers]) << others;
    for (const TNetPlayer& player : labList)
      ASSERT_NE(player.NetNick, nicks.back());  // never oneself
  }
}

TEST_F(HubTest, ACellOfAnyKindReachesTheClientsOfItsMapThatShareCells) {
  Identify(1, CastlePlayer("Anna", 2));
  Identify(2, CastlePlayer("Bob", 2));
  Identify(3, CastlePlayer("Carl", 1));
  Identify(4, CastlePlayer("Old", 2));  // never sends one: an earlier program
  Hub.Connected(5, 1000, "127.0.0.1");  // not identified
  // Gives a whole frame for a cell on level 3, row 40 of a castle, with a known top wall.
  auto update = [](int index, int x, TWallKind top) {
    TMapCellUpdate cell;
    cell.Kind = mkCastle;
    cell.Index = index;
    cell.Level = 3;
    cell.X = x;
    cell.Y = 40;
    cell.Cell = TMapStore::BlankCell(mkCastle, x, 40);
    cell.Cell.Top = top;
    cell.Cell.Known = 1;
    return FrameOf(ptUpdateMapCell, BuildMapCellUpdateBody(cell));
  };
  // Bob and Carl have shared cells of their own before.
  ASSERT_TRUE(Send(2, update(2, 1, wkWall)));
  // Carl shares cells too, so that later only his castle can be the reason why he is sent nothing.
  ASSERT_TRUE(Send(3, update(1, 1, wkWall)));
  EXPECT_EQ(Link.Types(1).back(), ptGetPlayerInfo);  // Anna has not shared yet
  // Put into the store behind the hub's back: Bob can learn of it only from the merged cell.
  Store->CellAt(mkCastle, 2, 3, 40, 40).Flag = 1;
  ASSERT_TRUE(Send(1, update(2, 40, wkGreenDoor)));
  // Changes are kept apart by kind of map.
  EXPECT_TRUE(Hub.MapsChanged(mkCastle));
  EXPECT_FALSE(Hub.MapsChanged(mkLabyrinth));
  // The top of row 40 is the bottom of row 39.
  EXPECT_EQ(Store->CellAt(mkCastle, 2, 3, 40, 39).Bottom, wkGreenDoor);

  const TBytes& relayed = Link.Packets[2].back();
  ASSERT_EQ(relayed[0], ptUpdateMapCell);
  const auto got = ReadMapCellUpdate(relayed.data() + 8, relayed.size() - 8);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->X, 40);
  EXPECT_EQ(got->Cell.Top, wkGreenDoor);
  EXPECT_EQ(got->Cell.Flag, 1);  // merged with what the server knew
  // Carl takes such cells but walks castle 1.
  EXPECT_EQ(Link.Types(3).back(), ptGetPlayerInfo);
  for (const TConnectionId old : {TConnectionId{4}, TConnectionId{5}}) {
    for (const std::uint8_t type : Link.Types(old))  // and the extensions, which it skips
      EXPECT_TRUE(type <= ptServerShutdown || type == ptExtensions) << old;
  }

  // A whole-map reply carries it.
  TBytes request(kMapRequestBytes);
  WriteMapRequest(request.data(), MapRequestFor(mkCastle, 2));
  // A client that is sent no single cells gets the same knowledge by asking for the map.
  ASSERT_TRUE(Send(4, FrameOf(ptGetAllMap, request)));
  const TBytes& reply = Link.Packets[4].back();
  auto client = TMapStore::Create();
  ApplyWholeMap(*client, reply.data() + 8, reply.size() - 8);
  EXPECT_EQ(client->CellAt(mkCastle, 2, 3, 40, 40).Top, wkGreenDoor);

  // A cell outside the maps ends the connection before anything changes.
  TBytes outside = update(2, 40, wkWall);
  // The second byte of the body is the number of the castle. Castle 3 still exists, 4 does not.
  outside[kFramePrefixBytes + kPacketHeaderBytes + 1] = 4;  // castle 4
  EXPECT_FALSE(Send(1, outside));
}

TEST_F(HubTest, ACellOfAnyKindReachesEveryClientThatToldItTakesThem) {
  struct TRow {
    const char* Name;
    // No value means that the client sent no extensions packet; 0 means that it sent one with an
    // empty mask.
    std::optional<std::uint32_t> Told;
    // Sending such a cell counts as proof that the client understands them, even if it never said
    // so.
    bool SentOne;
    bool Relayed;
  };
  const TRow rows[] = {
      {"an earlier program", std::nullopt, false, false},
      {"told nothing it takes", 0, false, false},
      {"told it takes them, only watches", exMapCells, false, true},
      {"sent one without telling", std::nullopt, true, true},
  };
  // Anna is connection 1 and does the sending; the rows take the numbers from 2 on, in the order
  // of the table.
  Identify(1, CastlePlayer("Anna", 2));
  TConnectionId id = 2;
  for (const TRow& row : rows) {
    Identify(id, CastlePlayer(row.Name, 2));
    if (row.Told) {
      ASSERT_TRUE(Send(id, FrameOf(ptExtensions, BuildExtensionsBody(*row.Told))));
    }
    if (row.SentOne) {
      const TMapCellUpdate own{mkCastle, 2, 0, 1, 1, TMapStore::BlankCell(mkCastle, 1, 1)};
      ASSERT_TRUE(Send(id, FrameOf(ptUpdateMapCell, BuildMapCellUpdateBody(own))));
    }
    ++id;
  }
  TMapCellUpdate found{mkCastle, 2, 4, 7, 8, TMapStore::BlankCell(mkCastle, 7, 8)};
  found.Cell.Known = 1;
  ASSERT_TRUE(Send(1, FrameOf(ptUpdateMapCell, BuildMapCellUpdateBody(found))));
  id = 2;
  for (const TRow& row : rows) {
    EXPECT_EQ(Link.Types(id++).back() == ptUpdateMapCell, row.Relayed) << row.Name;
  }
}

// A hub that packs a changed map's reply at most once a `refreshMs`, and
// what its connection 1 is sent for a labyrinth 0 request.
struct TReplyBench {
  // The limits have to be filled in before the hub exists, so it is made here and held by pointer.
  // Store and link are ready by then through their initialisers.
  explicit TReplyBench(std::int64_t refreshMs, bool takesMapCells) {
    TServerLimits limits;
    limits.ReplyRefreshMs = refreshMs;
    Hub = std::make_unique<TMapServerHub>(*Store, Link, limits);
    Hub->Connected(1, 1000, "127.0.0.1");
    if (takesMapCells)
      Send(FrameOf(ptExtensions, BuildExtensionsBody(exMapCells)), 1000);
  }
  void Send(const TBytes& frame, std::int64_t nowMs) {
    ASSERT_TRUE(Hub->Received(1, frame.data(), frame.size(), nowMs));
  }
  // Merges a known cell into labyrinth 0, level 0, the map that Ask requests. With it the last
  // packed reply is out of date.
  void Find(int x, int y, std::int64_t nowMs) {
    TMapCell found;
    found.Known = 1;
    Send(FrameOf(ptUpdateCell, BuildUpdateCellBody(Player("Anna", 0, 0, x, y), found)), nowMs);
  }
  // The packets the request brings: the reply first.
  std::vector<TBytes> Ask(std::int64_t nowMs) {
    TBytes request(kMapRequestBytes);
    WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, 0));
    // Everything from this index on was caused by the request. It is taken before sending, since
    // the hub answers within the call.
    const std::size_t before = Link.Packets[1].size();
    Send(FrameOf(ptGetAllMap, request), nowMs);
    const std::vector<TBytes>& all = Link.Packets[1];
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
  // The client's map after the packets.
  static std::unique_ptr<TMapStore> Received(const std::vector<TBytes>& packets) {
    auto client = TMapStore::Create();
    std::vector<TNetPlayer> players;
    for (const TBytes& packet : packets)
      HandleServerPacket(*client, players, packet.data(), packet.size());
    return client;
  }

  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingLink Link;
  std::unique_ptr<TMapServerHub> Hub;
};

TEST(HubReplies, AChangedMapIsPackedAgainAtMostAsOftenAsAllowedAndHoldsEveryMergedCell) {
  struct TRow {
    std::int64_t AfterMs;  // since the reply was packed
    bool TakesMapCells;
    bool Reused;  // the reply packed before, followed by the cell merged since
  };
  // The first packing is at 10'000, so 999 ms later the old reply still serves and at 1000 it is
  // packed again. An earlier program cannot take the cells that would follow an old reply, so it
  // gets a fresh one even at 999.
  const TRow rows[] = {{999, true, true},
                       {1000, true, false},
                       {1001, true, false},
                       {999, false, false},
                       {1000, false, false}};
  for (const TRow row : rows) {
    const std::string name =
        std::to_string(row.AfterMs) + (row.TakesMapCells ? " telling" : " earlier");
    TReplyBench bench(1000, row.TakesMapCells);
    const std::vector<TBytes> first = bench.Ask(10'000);
    ASSERT_EQ(first.size(), 1u);
    // The first reply must not know the cell yet, or the check at the end would prove nothing.
    ASSERT_EQ(TReplyBench::Received(first)->CellAt(mkLabyrinth, 0, 0, 5, 5).Known, 0);
    bench.Find(5, 5, 10'500);
    const std::vector<TBytes> later = bench.Ask(10'000 + row.AfterMs);
    // Equal bytes mean the old reply was used again; a fresh one would hold the cell found at
    // 10'500.
    EXPECT_EQ(later.front() == first.front(), row.Reused) << name;
    EXPECT_EQ(later.size(), row.Reused ? 2u : 1u) << name;
    // Reused or not, the client must end up knowing the cell.
    EXPECT_EQ(TReplyBench::Received(later)->CellAt(mkLabyrinth, 0, 0, 5, 5).Known, 1) << name;
    for (const TBytes& packet : later)
      EXPECT_TRUE(packet[0] != ptUpdateMapCell || row.TakesMapCells) << name;
  }
}

TEST(HubReplies, AReplyIsFollowedBySoManyCellsAtMostThenPackedAfresh) {
  const std::size_t most = TServerLimits{}.MaxCellsAfterReply;
  ASSERT_EQ(most, 256u);
  for (const std::size_t merged : {most - 1, most, most + 1}) {
    // The refresh time is far longer than the test runs, at most 258 steps of 25 ms or 6450 ms, so
    // only the number of cells can force a new packing.
    TReplyBench bench(60'000, true);
    const std::vector<TBytes> first = bench.Ask(10'000);
    std::int64_t nowMs = 10'000;
    for (std::size_t i = 0; i < merged; ++i) {
      // Lays the cells out in rows of 30 so that no two are the same: number 0 is (1, 1), number
      // 30 is (1, 2) and number 256 is (17, 9).
      const int x = 1 + static_cast<int>(i % 30), y = 1 + static_cast<int>(i / 30);
      // 25 ms apart keeps to a pace the hub accepts from one connection.
      bench.Find(x, y, nowMs += 25);
      if (i == 0)
        bench.Find(x, y, nowMs += 25);  // again: it follows once
    }
    const std::vector<TBytes> later = bench.Ask(nowMs);
    const bool reused = later.front() == first.front();
    // The limit counts different cells: with 256 of them there were 257 updates, and the old reply
    // is still used.
    EXPECT_EQ(reused, merged <= most) << merged;
    // The old reply with one packet for each cell, or the fresh reply alone.
    EXPECT_EQ(later.size(), reused ? merged + 1 : 1u) << merged;
    const auto client = TReplyBench::Received(later);
    for (std::size_t i = 0; i < merged; ++i) {
      ASSERT_EQ(client
                    ->CellAt(mkLabyrinth, 0, 0, 1 + static_cast<int>(i % 30),
                             1 + static_cast<int>(i / 30))
                    .Known,
                1)
          << merged << " " << i;
    }
  }
}

// Whether the hub would close connection 1, connected at 1000 ms, at 1000 + `afterMs`.
struct TExpiryRow {
  // Counted from the connecting at 1000, not a time on the clock.
  std::int64_t AfterMs;
  bool Closed;
};

TEST_F(HubTest, AConnectionThatDoesNotSayWhoItIsInTenSecondsIsClosed) {
  for (const TExpiryRow row : {TExpiryRow{9'999, false}, {10'000, false}, {10'001, true}}) {
    Hub.Connected(1, 1000, "127.0.0.1");
    // A map request halfway through: being active does not stand in for saying who one is.
    ASSERT_TRUE(Send(1, FrameOf(ptGetAllMap, TBytes{0, 9, 0, 0, 0}), 1000 + row.AfterMs / 2));
    const std::vector<TClosing> closing = Hub.Expired(1000 + row.AfterMs);
    EXPECT_EQ(closing.size(), row.Closed ? 1u : 0u) << row.AfterMs;
    // Expired only names the connections to close; taking them out is left to the caller.
    Hub.Disconnected(1);
  }
  // Every poll must be answered; the oldest unanswered one counts.
  Identify(2, Player("Anna", 0));
  Hub.AskPlayers(20'000);
  Hub.AskPlayers(25'000);
  // The poll of 20'000 is exactly ten seconds old, which is still allowed.
  EXPECT_TRUE(Hub.Expired(30'000).empty());
  // One millisecond more. Had the second poll restarted the wait, the limit would be 35'000.
  EXPECT_EQ(Hub.Expired(30'001).size(), 1u);
  ASSERT_TRUE(Send(2, FrameOf(ptPlayerInfo, PlayerBody(Player("Anna", 0))), 30'000));
  // The late answer is still accepted and settles the wait.
  EXPECT_TRUE(Hub.Expired(30'001).empty());
}

TEST_F(HubTest, AConnectionThatSendsNothingForFiveMinutesIsClosed) {
  for (const TExpiryRow row : {TExpiryRow{299'999, false}, {300'000, false}, {300'001, true}}) {
    Identify(1, Player("Anna", 0));  // at 1000
    // Nobody is polled here, so the ten seconds for an answer play no part and silence is the only
    // reason to close.
    const std::vector<TClosing> closing = Hub.Expired(1000 + row.AfterMs);
    EXPECT_EQ(closing.size(), row.Closed ? 1u : 0u) << row.AfterMs;
    Hub.Disconnected(1);
  }
  Identify(2, Player("Bob", 0));
  ASSERT_TRUE(Send(2, TBytes{0}, 200'000));  // a byte of a frame is a sign of life
  // Exactly 300'000 ms after that byte. Without it the connection would have been overdue from
  // 301'001 on.
  EXPECT_TRUE(Hub.Expired(500'000).empty());
  EXPECT_EQ(Hub.Expired(500'001).size(), 1u);
}

TEST_F(HubTest, ConnectionsFromOneAddressAreLimitedButLoopbackIsNot) {
  const std::size_t limit = TServerLimits{}.MaxConnectionsPerAddress;
  ASSERT_EQ(limit, 8u);
  TConnectionId next = 1;
  for (std::size_t open = 1; open <= limit + 1; ++open) {
    // The same address, once as IPv4, once mapped into IPv6.
    const char* address = open % 2 ? "203.0.113.7" : "::FFFF:203.0.113.7";
    // Both spellings count as one address. Counted apart, the nine would split into five and four,
    // and none would be refused.
    EXPECT_EQ(bool(Hub.Connected(next++, 1000, address)), open <= limit) << open;
  }
  // The refused ninth takes up no place.
  EXPECT_EQ(Hub.ConnectionCount(), limit);
  // Uses count() because operator[] would make the entry it looks for.
  EXPECT_EQ(Link.Packets.count(next - 1), 0u);  // a refused connection is not asked
  EXPECT_TRUE(Hub.Connected(next++, 1000, "203.0.113.8"));
  Hub.Disconnected(1);
  // Connection 1 held one of the eight places. Its leaving frees exactly one, so this fits and the
  // next is refused again.
  EXPECT_TRUE(Hub.Connected(next++, 1000, "203.0.113.7"));
  EXPECT_FALSE(Hub.Connected(next++, 1000, "203.0.113.7"));
  // A hundred connections in all. Loopback is recognised in IPv4, in IPv6 and mapped, and for
  // addresses of 127.x other than 127.0.0.1.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Hub.Connected(next++, 1000, i % 2 ? "127.0.0.1" : "::1"));
    ASSERT_TRUE(Hub.Connected(next++, 1000, "::ffff:127.3.2.1"));
  }
}

}  // namespace
}  // namespace kronvel

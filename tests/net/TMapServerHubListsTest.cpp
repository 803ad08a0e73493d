// The hub's pacing of player lists and its counting of addresses, with a
// recording link and a hand clock.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "net/MapPackets.h"
#include "net/TMapServerHub.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Keeps every frame the hub sends, as received packets per connection.
class TRecordingLink : public TServerLink {
 public:
  // The receive state is new at each call, so each frame must come whole. The length prefix is
  // gone from what is kept: packet[0] is the type and the body starts at byte 8.
  void Send(TConnectionId to, const TFrame& frame) override {
    TReceiveState state;
    ReceiveFrames(state, frame->data(), frame->size(),
                  [&](const std::uint8_t* payload, std::size_t size) {
                    Packets[to].emplace_back(payload, payload + size);
                    return TFrameVerdict::Taken;
                  });
  }
  std::map<TConnectionId, std::vector<TBytes>> Packets;
};

// Wraps twice, as a client does: BuildPacket puts the packet header before the body, BuildFrame
// the length prefix before the packet.
TBytes FrameOf(TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  return BuildFrame(packet.data(), packet.size());
}

TNetPlayer Player(const char* nick, int labNo, int level = 0, int x = 0) {
  TNetPlayer player;
  player.NetNick = nick;
  player.LabNo = static_cast<std::uint8_t>(labNo);
  player.Level = level;
  player.X = static_cast<std::uint8_t>(x);
  return player;
}

TBytes PlayerBody(const TNetPlayer& player) {
  TBytes body(kNetPlayerBytes);
  WriteNetPlayer(body.data(), player);
  return body;
}

// The link is not const because operator[] makes an empty entry for a connection that was sent
// nothing, which then counts as 0 lists.
int ListsOf(TRecordingLink& link, TConnectionId id) {
  int lists = 0;
  for (const TBytes& packet : link.Packets[id])
    lists += packet[0] == ptSendPlayerList;
  return lists;
}

class HubListTest : public testing::Test {
 protected:
  TStatus Send(TConnectionId id, const TBytes& bytes, std::int64_t nowMs = 1000) {
    return Hub.Received(id, bytes.data(), bytes.size(), nowMs);
  }
  // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
  void Identify(TConnectionId id, const TNetPlayer& player) {
    Hub.Connected(id, 1000, "127.0.0.1");
    ASSERT_TRUE(Send(id, FrameOf(ptPlayerInfo, PlayerBody(player))));
  }

  // The hub is built from the store and the link, and members are initialised in the order they
  // are declared, so both must stand before it.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingLink Link;
  TMapServerHub Hub{*Store, Link};
};

// With one connection allowed per address, the second is refused exactly when the hub counts it
// together with the first.
TEST(HubAddresses, IPv6PeersAreCountedByTheirNetworkAndIPv4ByTheirAddress) {
  struct TCase {
    int PrefixBits;
    const char* First;
    const char* Second;
    bool Shared;  // counted together
  };
  // The prefix length decides which bits count. With 63 bits the last bit of the fourth group
  // drops out, so 2 and 3 fall together. With 65 bits the top bit of the fifth group counts too:
  // 7fff leaves it 0 as in the first address, 8000 sets it. IPv4 ignores the prefix, and an IPv4
  // address mapped into IPv6 counts as the IPv4 one.
  const TCase cases[] = {
      {64, "2001:db8:1:2::1", "2001:DB8:1:2:ffff:ffff:ffff:ffff", true},
      {64, "2001:db8:1:2::1", "2001:db8:1:3::", false},
      {64, "2001:db8:1:2::1", "2001:db8:1:1:ffff:ffff:ffff:ffff", false},
      {63, "2001:db8:1:2::1", "2001:db8:1:3::1", true},
      {65, "2001:db8:1:2::1", "2001:db8:1:2:7fff:ffff:ffff:ffff", true},
      {65, "2001:db8:1:2::1", "2001:db8:1:2:8000::", false},
      {128, "2001:db8::1", "2001:db8::1", true},
      {128, "2001:db8::1", "2001:db8::2", false},
      {64, "203.0.113.7", "203.0.113.8", false},
      {64, "203.0.113.7", "::ffff:203.0.113.7", true},
  };
  for (const TCase& test : cases) {
    // A new hub for each row, so that no connection of an earlier row is still counted.
    auto store = TMapStore::Create();
    TRecordingLink link;
    TServerLimits limits;
    limits.MaxConnectionsPerAddress = 1;
    limits.Ipv6PrefixBits = test.PrefixBits;
    TMapServerHub hub(*store, link, limits);
    ASSERT_TRUE(hub.Connected(1, 1000, test.First));
    const TStatus second = hub.Connected(2, 1000, test.Second);
    EXPECT_EQ(bool(second), !test.Shared) << test.PrefixBits << " " << test.Second;
  }
  // Here the prefix length is left at its default; the refusal must name the network that was
  // counted, with its 64 bits, and not the single peer.
  auto store = TMapStore::Create();
  TRecordingLink link;
  TServerLimits limits;
  limits.MaxConnectionsPerAddress = 1;
  TMapServerHub hub(*store, link, limits);
  ASSERT_TRUE(hub.Connected(1, 1000, "2001:db8:1:2::1"));
  const TStatus refused = hub.Connected(2, 1000, "2001:db8:1:2::2");
  EXPECT_NE(refused.Message().find("2001:db8:1:2::/64"), std::string::npos) << refused.Message();
}

TEST(HubLists, AClientGetsAListAtMostEveryTwoSeconds) {
  // Anna has her list at 1000; Carl comes at 1500. Her next one is due at 3000.
  struct TCase {
    std::int64_t AtMs;
    int AnnasLists;
  };
  // One millisecond before the due time, on it and one after it. Each round plays the whole story
  // again on a new hub.
  for (const TCase& round : {TCase{2999, 1}, TCase{3000, 2}, TCase{3001, 2}}) {
    auto store = TMapStore::Create();
    TRecordingLink link;
    TMapServerHub hub(*store, link);
    auto identify = [&](TConnectionId id, const char* nick, std::int64_t now) {
      hub.Connected(id, now, "127.0.0.1");
      const TBytes frame = FrameOf(ptPlayerInfo, PlayerBody(Player(nick, 0)));
      ASSERT_TRUE(hub.Received(id, frame.data(), frame.size(), now));
    };
    identify(1, "Anna", 1000);
    identify(2, "Bob", 1000);
    hub.SendPlayerLists(1000);
    identify(3, "Carl", 1500);
    ASSERT_TRUE(hub.PlayerListChanged());
    // Carl has had no list yet, so his is due at once and sets the hub's due time, although Anna's
    // and Bob's must wait.
    EXPECT_EQ(hub.ListDueMs(), 1500);
    hub.SendPlayerLists(1500);
    EXPECT_EQ(ListsOf(link, 1), 1);
    EXPECT_EQ(ListsOf(link, 3), 1);  // Carl's first at once
    ASSERT_TRUE(hub.PlayerListChanged());
    // With Carl served, the earliest due time is that of Anna and Bob: their list of 1000 plus
    // 2000 ms.
    EXPECT_EQ(hub.ListDueMs(), 3000);
    hub.SendPlayerLists(round.AtMs);
    EXPECT_EQ(ListsOf(link, 1), round.AnnasLists) << round.AtMs;
    // At 2999 nothing was sent, so the change must stay pending; a hub that forgot it would never
    // show Carl to Anna.
    EXPECT_EQ(hub.PlayerListChanged(), round.AtMs < 3000) << round.AtMs;
  }
}

TEST_F(HubListTest, AClientIsSentAListOnlyWhenItChangedForHim) {
  Identify(1, Player("Anna", 0));
  Identify(2, Player("Bob", 0));
  Identify(3, Player("Carl", 1));
  Hub.SendPlayerLists(1000);
  ASSERT_EQ(ListsOf(Link, 1), 1);
  ASSERT_EQ(ListsOf(Link, 2), 1);
  // Carl goes: Anna's and Bob's lists change.
  Hub.Disconnected(3);
  // Far enough after the lists of 1000 that pacing cannot hold any back; only the content decides
  // who is sent one.
  Hub.SendPlayerLists(10'000);
  EXPECT_EQ(ListsOf(Link, 1), 2);
  EXPECT_EQ(ListsOf(Link, 2), 2);
  // Bob's own record is not in his list: a change of it sends him nothing.
  ASSERT_TRUE(Send(2, FrameOf(ptPlayerInfo, PlayerBody(Player("Bob", 0, 1))), 20'000));
  Hub.SendPlayerLists(20'000);
  EXPECT_EQ(ListsOf(Link, 1), 3);
  EXPECT_EQ(ListsOf(Link, 2), 2);
}

// Two limits meet here: the two seconds between a client's lists and the five seconds between the
// shown changes of one player's record.
TEST_F(HubListTest, APlayersRecordReachesTheListsAtMostEveryFiveSecondsAndItsLastChangeWins) {
  Identify(1, Player("Anna", 0));
  Identify(2, Player("Bob", 0));
  Hub.SendPlayerLists(1000);
  auto annaSeenByBob = [&] {
    const TBytes& packet = Link.Packets[2].back();
    std::vector<TNetPlayer> players;
    // The first 8 bytes are the packet header; the list itself starts after them.
    EXPECT_TRUE(ApplyPlayerList(players, packet.data() + 8, packet.size() - 8));
    // Anna is the only other player, so she is entry 0 of Bob's list. X tells which of her steps
    // the list shows.
    return players.at(0).X;
  };
  // Anna moves 20 times a second; her first change is shown at once, the
  // rest wait till five seconds after it.
  for (int step = 1; step <= 40; ++step) {
    // Step 1 falls on 10'050 and step 40 on 12'000, all within five seconds of the first shown
    // change.
    const std::int64_t now = 10'000 + step * 50;
    ASSERT_TRUE(Send(1, FrameOf(ptPlayerInfo, PlayerBody(Player("Anna", 0, 0, step))), now));
    // The way a caller is meant to drive the hub: ask whether something changed, then whether it
    // is due, then send.
    if (Hub.PlayerListChanged() && Hub.ListDueMs() <= now)
      Hub.SendPlayerLists(now);
  }
  // One list from 1000 and one from step 1 at 10'050; the other 39 steps brought none.
  EXPECT_EQ(ListsOf(Link, 2), 2);
  EXPECT_EQ(annaSeenByBob(), 1);
  ASSERT_TRUE(Hub.PlayerListChanged());
  // 10'050, when her first change was shown, plus 5000 ms.
  EXPECT_EQ(Hub.ListDueMs(), 15'050);
  Hub.SendPlayerLists(15'049);
  EXPECT_EQ(ListsOf(Link, 2), 2);
  Hub.SendPlayerLists(15'050);
  EXPECT_EQ(ListsOf(Link, 2), 3);
  // The steps between are never shown: the list jumps from X 1 to X 40.
  EXPECT_EQ(annaSeenByBob(), 40);
  EXPECT_FALSE(Hub.PlayerListChanged());
}

TEST(HubLists, ARoundBuildsAboutAsManyBytesOfListsAsAllowedAndTheNextGoesOn) {
  auto store = TMapStore::Create();
  TRecordingLink link;
  TServerLimits limits;
  // Each of the five clients has four others in its list, so the allowance is spent after three
  // clients.
  limits.ListBytesPerRound = 3 * (8 + 4 + 4 * kNetPlayerBytes);  // three lists of four players
  TMapServerHub hub(*store, link, limits);
  for (TConnectionId id = 1; id <= 5; ++id) {
    hub.Connected(id, 1000, "127.0.0.1");
    const std::string nick = "p" + std::to_string(id);
    const TBytes frame = FrameOf(ptPlayerInfo, PlayerBody(Player(nick.c_str(), 0)));
    ASSERT_TRUE(hub.Received(id, frame.data(), frame.size(), 1000));
  }
  auto listed = [&] {
    int clients = 0;
    for (TConnectionId id = 1; id <= 5; ++id)
      clients += ListsOf(link, id);
    return clients;
  };
  // All five lists are due at 1000, but the allowance stops the round after three.
  hub.SendPlayerLists(1000);
  EXPECT_EQ(listed(), 3);
  ASSERT_TRUE(hub.PlayerListChanged());
  // The two clients left over are still due now, not two seconds later.
  EXPECT_EQ(hub.ListDueMs(), 1000);
  // Same time again: the round goes on with the two clients not yet served. Starting over with the
  // first ones would leave the change pending.
  hub.SendPlayerLists(1000);
  EXPECT_EQ(listed(), 5);
  EXPECT_FALSE(hub.PlayerListChanged());
}

TEST(HubAmplification, OneRecordChangerMakesTheOthersLessThanFiftyTimesWhatItSends) {
  auto store = TMapStore::Create();
  TRecordingLink link;
  TMapServerHub hub(*store, link);
  constexpr TConnectionId kReaders = 50;
  std::size_t received = 0;
  auto send = [&](TConnectionId id, const TBytes& frame, std::int64_t now) {
    // Connection 0 is the one that keeps changing its record; only its bytes count as received,
    // its first record included.
    if (id == 0)
      received += frame.size();
    return hub.Received(id, frame.data(), frame.size(), now);
  };
  for (TConnectionId id = 0; id <= kReaders; ++id) {
    hub.Connected(id, 1000, "127.0.0.1");
    const std::string nick = "p" + std::to_string(id);
    ASSERT_TRUE(send(id, FrameOf(ptPlayerInfo, PlayerBody(Player(nick.c_str(), 0))), 1000));
  }
  hub.SendPlayerLists(1000);
  // Drops the first lists, which everyone gets anyway, so that only what the changes cause is
  // counted.
  link.Packets.clear();
  // 30 seconds of a new record every 50 ms, the lists sent when due.
  for (std::int64_t now = 1050; now <= 31'000; now += 50) {
    // 600 changes in all. Neighbouring values differ, as 1050 gives X 21 and 1100 gives 22, so
    // each record is a real change; the remainder by 200 keeps X within a byte.
    const TNetPlayer changed = Player("p0", 0, 0, static_cast<int>(now / 50 % 200));
    ASSERT_TRUE(send(0, FrameOf(ptPlayerInfo, PlayerBody(changed)), now));
    if (hub.PlayerListChanged() && hub.ListDueMs() <= now)
      hub.SendPlayerLists(now);
  }
  std::size_t sent = 0;
  for (TConnectionId id = 1; id <= kReaders; ++id) {
    // The link took off the 4 bytes of the length prefix. They are added again because the
    // received side counts whole frames.
    for (const TBytes& packet : link.Packets[id])
      sent += packet.size() + 4;
  }
  // Without this a hub that sent no lists at all would pass the limit below.
  EXPECT_GT(sent, 0u);
  EXPECT_LT(static_cast<double>(sent) / static_cast<double>(received), 50.0)
      << sent << " bytes sent for " << received;
}

}  // namespace
}  // namespace kronvel

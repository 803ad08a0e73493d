/*
 * Joins connections to a hub that knows two members, Anna and Bob, and checks what each connection
 * may then read and write. A connection that tells the members extension is sent a challenge; it
 * then says who it is and answers with a proof made from its key, the challenge, its nickname and
 * the server's name, and the hub tells it its grant. Join walks through these steps with one of
 * them varied, and SendCell then tries the result on the store and on a watching connection. The
 * membership is set before the first connection joins.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/Extensions.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/MemberProof.h"
#include "net/TMapServerHub.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Keeps the packets the hub sends and the lines it notes, per connection.
class TRecordingLink : public TServerLink {
 public:
  void Send(TConnectionId to, const TFrame& frame) override {
    TReceiveState state;
    ReceiveFrames(state, frame->data(), frame->size(),
                  [&](const std::uint8_t* payload, std::size_t size) {
                    Packets[to].emplace_back(payload, payload + size);
                    return TFrameVerdict::Taken;
                  });
  }
  void Note(TConnectionId about, const std::string& line) override { Notes[about].push_back(line); }
  // The body of the last packet of the type sent to the connection.
  std::optional<TBytes> Last(TConnectionId id, TPacketType type) {
    // Each match overwrites the one before, so the last wins. Nothing of that type gives nullopt,
    // which differs from a packet with an empty body.
    std::optional<TBytes> body;
    for (const TBytes& packet : Packets[id]) {
      if (packet[0] == type)
        body = TBytes(packet.begin() + kPacketHeaderBytes, packet.end());
    }
    return body;
  }
  std::map<TConnectionId, std::vector<TBytes>> Packets;
  std::map<TConnectionId, std::vector<std::string>> Notes;
};

TBytes FrameOf(TPacketType type, const TBytes& body) {
  const TBytes packet = BuildPacket(type, body.data(), body.size());
  return BuildFrame(packet.data(), packet.size());
}

// Everyone in these tests walks castle 2, the castle SendCell writes to, so that a missing relay
// cannot come from being on another map.
TBytes CastlePlayerBody(const std::string& nick) {
  TNetPlayer player;
  player.NetNick = nick;
  player.Kind = mkCastle;
  player.CastleNo = 2;
  TBytes body(kNetPlayerBytes);
  WriteNetPlayer(body.data(), player);
  return body;
}

// The address of the server as the connection reached it, passed to Connected. A proof may name
// this or one of the names in the membership.
constexpr const char* kLocal = "192.168.1.5:55550";
constexpr const char* kPublicName = "maps.example.org:55550";

TMemberKey KeyOf(std::uint8_t fill) {
  TMemberKey key;
  // Gives keys that differ by their fill: KeyOf(1) starts 1, 2, 3 and KeyOf(2) starts 2, 3, 4. The
  // cast lets the sum wrap at 256.
  for (std::size_t i = 0; i < kMemberKeyBytes; ++i)
    key.Data()[i] = static_cast<std::uint8_t>(fill + i);
  return key;
}

// How a connection answers the server's challenge.
enum class TAnswer { Earlier, Proof, WrongKey, OtherServer, Replay, NotMember, PublicName };

class HubMembersTest : public testing::Test {
 protected:
  void SetUp() override { UseMembers(TGuestRights::Read); }
  // Replaces the whole membership. Tests that need other guest rights call it again before anyone
  // joins.
  void UseMembers(TGuestRights guests) {
    TMembership membership;
    // The hub is handed the proof keys derived from the members' keys, not the keys themselves.
    membership.Members = TMembers{{"Anna", ProofKeyOf(KeyOf(1))}, {"Bob", ProofKeyOf(KeyOf(2))}};
    membership.Guests = guests;
    membership.ServerNames = {kPublicName};
    Hub.SetMembership(membership);
  }
  TStatus Send(TConnectionId id, const TBytes& bytes) {
    return Hub.Received(id, bytes.data(), bytes.size(), 1000);
  }
  // The caller does not learn whether a challenge came: without one of the right size the
  // value-initialised array is returned.
  TChallenge ChallengeOf(TConnectionId id) {
    const std::optional<TBytes> body = Link.Last(id, ptMemberChallenge);
    TChallenge challenge{};
    if (body && body->size() == kChallengeBytes)
      std::copy(body->begin(), body->end(), challenge.begin());
    return challenge;
  }
  // Connects, tells the extensions, says who it is, then answers; the
  // result of the last packet sent.
  TStatus Join(TConnectionId id, const std::string& nick, TAnswer answer) {
    // An address of its own for each connection keeps the limit per address out of these tests.
    Hub.Connected(id, 1000, "10.0.0." + std::to_string(id), kLocal);
    if (answer != TAnswer::Earlier) {
      // Telling exMembers is what brings the challenge, so by the time the proof is made below it
      // is already recorded.
      if (!Send(id, FrameOf(ptExtensions, BuildExtensionsBody(exMapCells | exMembers))))
        return TError{"extensions refused"};
    }
    // On a server that gives guests no rights an earlier program is refused at this step, since it
    // will never prove anything.
    if (TStatus told = Send(id, FrameOf(ptPlayerInfo, CastlePlayerBody(nick))); !told)
      return told;
    if (answer == TAnswer::Earlier)
      return TStatus::Success();
    // Anyone but Bob uses Anna's key. For Carl this means a key that belongs to a member, under a
    // nickname that does not.
    TMemberKey key = KeyOf(nick == "Bob" ? 2 : 1);
    TChallenge challenge = ChallengeOf(id);
    std::string server = kLocal;
    // Fill 9 belongs to no member.
    if (answer == TAnswer::WrongKey)
      key = KeyOf(9);
    if (answer == TAnswer::OtherServer)
      server = "other.example.org:55550";
    if (answer == TAnswer::PublicName)
      server = kPublicName;
    if (answer == TAnswer::Replay) {
      // What a listener caught of another connection.
      Hub.Connected(id + 100, 1000, "10.0.1.1", kLocal);
      EXPECT_TRUE(Send(id + 100, FrameOf(ptExtensions, BuildExtensionsBody(exMembers))));
      challenge = ChallengeOf(id + 100);
    }
    // The proof binds key, challenge, nickname and server name, so a wrong value in one of them is
    // enough to spoil it.
    const TProof proof = MakeProof(ProofKeyOf(key), challenge, nick, server);
    return Send(id, FrameOf(ptMemberProof, BuildMemberProofBody({nick, proof})));
  }
  // No value means that no grant was sent, which is not the same as grant 0.
  std::optional<std::uint8_t> GrantOf(TConnectionId id) {
    const std::optional<TBytes> body = Link.Last(id, ptMemberGrant);
    if (!body || body->size() != kMemberGrantBytes)
      return std::nullopt;
    return body->front();
  }
  // Connection `id` sends a found cell of castle 2; whether the store took
  // it and whether connection `watcher` was sent it.
  std::pair<bool, bool> SendCell(TConnectionId id, TConnectionId watcher, int x) {
    // The left wall is the mark looked for in the store. Each call in a test needs an x not used
    // before, or a wall from an earlier call would pass as stored.
    TMapCellUpdate found{mkCastle, 2, 0, x, 3, TMapStore::BlankCell(mkCastle, x, 3)};
    found.Cell.Known = 1;
    found.Cell.Left = wkWall;
    // An older relayed cell may still be the last packet, so a relay counts only when the number
    // of packets has grown too.
    const std::size_t before = Link.Packets[watcher].size();
    // The hub takes the packet from a guest as well; it drops the cell without ending the
    // connection.
    EXPECT_TRUE(Send(id, FrameOf(ptUpdateMapCell, BuildMapCellUpdateBody(found))));
    const bool stored = Store->CellAt(mkCastle, 2, 0, x, 3).Left == wkWall;
    const bool relayed =
        Link.Packets[watcher].size() > before && Link.Packets[watcher].back()[0] == ptUpdateMapCell;
    return {stored, relayed};
  }

  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingLink Link;
  TMapServerHub Hub{*Store, Link};
};

TEST_F(HubMembersTest, OnlyAProvedMemberHasHisCellsStoredAndRelayed) {
  struct TRow {
    const char* Name;
    std::string Nick;
    TAnswer Answer;
    std::optional<std::uint8_t> Grant;
    bool Written;
  };
  const TRow rows[] = {
      {"a member", "Bob", TAnswer::Proof, 1, true},
      {"a member naming the server's public name", "Bob", TAnswer::PublicName, 1, true},
      {"a wrong key", "Bob", TAnswer::WrongKey, 0, false},
      {"a proof for another server", "Bob", TAnswer::OtherServer, 0, false},
      {"another connection's proof", "Bob", TAnswer::Replay, 0, false},
      {"not a member", "Carl", TAnswer::NotMember, 0, false},
      {"an earlier program", "Dora", TAnswer::Earlier, std::nullopt, false},
  };
  ASSERT_TRUE(Join(1, "Anna", TAnswer::Proof));
  TConnectionId id = 2;
  int x = 1;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    ASSERT_TRUE(Join(id, row.Nick, row.Answer));
    EXPECT_EQ(GrantOf(id), row.Grant);
    // One line is noted for each answered challenge, whether the proof held or not, and none for a
    // program that was not asked.
    EXPECT_EQ(Link.Notes[id].size(), row.Grant ? 1u : 0u);
    // This must come before the cell in the other direction: by sending a map cell, even one that
    // is not stored, the earlier program shows that it takes them, and only then is it sent
    // Anna's.
    EXPECT_EQ(SendCell(id, 1, x), std::make_pair(row.Written, row.Written));
    // A guest still reads: the member's cell reaches him.
    EXPECT_EQ(SendCell(1, id, x + 1), std::make_pair(true, true));
    ++id;
    // Each row uses up two columns, x and x + 1.
    x += 2;
  }
}

TEST_F(HubMembersTest, ALabyrinthCellOfAGuestIsNotStored) {
  ASSERT_TRUE(Join(1, "Carl", TAnswer::NotMember));
  TNetPlayer player;
  player.NetNick = "Carl";
  player.X = 4;
  player.Y = 4;
  TMapCell found = TMapStore::BlankCell(mkLabyrinth, 4, 4);
  found.Known = 1;
  found.Left = wkWall;
  // This packet carries the player's record and the cell together. For a guest the hub splits
  // them: the record counts, the cell does not.
  ASSERT_TRUE(Send(1, FrameOf(ptUpdateCell, BuildUpdateCellBody(player, found))));
  EXPECT_NE(Store->CellAt(mkLabyrinth, 0, 0, 4, 4).Left, wkWall);
  EXPECT_EQ(Hub.Players().front().X, 4);  // his record is taken all the same
}

TEST_F(HubMembersTest, TheLogLineHoldsNoSecret) {
  // A wrong key is used because a failed proof is noted as well, and the line must still say who
  // tried.
  ASSERT_TRUE(Join(1, "Bob", TAnswer::WrongKey));
  ASSERT_EQ(Link.Notes[1].size(), 1u);
  const std::string& line = Link.Notes[1].front();
  EXPECT_NE(line.find("Bob"), std::string::npos);
  EXPECT_EQ(line.find(MemberKeyText(KeyOf(2))), std::string::npos);
  EXPECT_EQ(line.find(MemberKeyText(ProofKeyOf(KeyOf(2)))), std::string::npos);
}

TEST_F(HubMembersTest, AChallengeIsAnsweredOnce) {
  ASSERT_TRUE(Join(1, "Bob", TAnswer::Proof));
  // Key, challenge, nickname and server are all right, so only the earlier answer can be the
  // reason for the refusal.
  const TProof proof = MakeProof(ProofKeyOf(KeyOf(2)), ChallengeOf(1), "Bob", kLocal);
  EXPECT_FALSE(Send(1, FrameOf(ptMemberProof, BuildMemberProofBody({"Bob", proof}))));
}

TEST_F(HubMembersTest, AMemberWhoSaysHeIsAnotherIsAGuest) {
  ASSERT_TRUE(Join(1, "Anna", TAnswer::Proof));
  ASSERT_TRUE(Join(2, "Bob", TAnswer::Proof));
  // The grant holds for the nickname that was proved. The new record is accepted, as guests may
  // read here, but the right to write is gone.
  ASSERT_TRUE(Send(2, FrameOf(ptPlayerInfo, CastlePlayerBody("Carl"))));
  EXPECT_EQ(SendCell(2, 1, 5), std::make_pair(false, false));
}

TEST_F(HubMembersTest, APrivateServerRefusesGuestsOnceTheyAreIdentified) {
  UseMembers(TGuestRights::None);
  EXPECT_TRUE(Join(1, "Anna", TAnswer::Proof));
  EXPECT_FALSE(Join(2, "Dora", TAnswer::Earlier));
  EXPECT_FALSE(Join(3, "Bob", TAnswer::WrongKey));
  // The grant of 0 is sent before the connection is refused, so the client can tell why.
  EXPECT_EQ(GrantOf(3), 0);
  EXPECT_FALSE(Join(4, "Carl", TAnswer::NotMember));
  // Before it has proved anything a connection is sent no map.
  Hub.Connected(5, 1000, "10.0.0.5", kLocal);
  ASSERT_TRUE(Send(5, FrameOf(ptExtensions, BuildExtensionsBody(exMapCells | exMembers))));
  ASSERT_TRUE(Send(5, FrameOf(ptPlayerInfo, CastlePlayerBody("Bob"))));
  const TBytes request = {mkCastle, 3, 0, 2, 0};
  // The request is accepted but stays unanswered, as this connection may still prove itself.
  ASSERT_TRUE(Send(5, FrameOf(ptGetAllMap, request)));
  EXPECT_FALSE(Link.Last(5, ptReciveAllMap));
  // The same bytes from a proved member bring the map, so the request itself was in order.
  ASSERT_TRUE(Send(1, FrameOf(ptGetAllMap, request)));
  EXPECT_TRUE(Link.Last(1, ptReciveAllMap));
}

TEST_F(HubMembersTest, GuestsWriteOnAServerThatLetsThem) {
  UseMembers(TGuestRights::Write);
  ASSERT_TRUE(Join(1, "Anna", TAnswer::Proof));
  ASSERT_TRUE(Join(2, "Dora", TAnswer::Earlier));
  // Dora has told no extensions and proved nothing; the guest rights alone let her cell through.
  EXPECT_EQ(SendCell(2, 1, 1), std::make_pair(true, true));
  ASSERT_TRUE(Join(3, "Carl", TAnswer::NotMember));
  EXPECT_EQ(GrantOf(3), static_cast<std::uint8_t>(TGrant::GuestWrites));
}

// A hub without members is the hub of before: it tells only the map cells,
// never asks for a proof, and refuses one.
TEST(HubWithoutMembers, TellsAndAsksNothingOfMembership) {
  auto store = TMapStore::Create();
  TRecordingLink link;
  TMapServerHub hub(*store, link);
  hub.Connected(1, 1000, "10.0.0.1", kLocal);
  // The mask lacks exMembers, so a client has no reason to expect a challenge.
  EXPECT_EQ(link.Last(1, ptExtensions), BuildExtensionsBody(exMapCells));
  const TBytes told = FrameOf(ptExtensions, BuildExtensionsBody(exMapCells | exMembers));
  ASSERT_TRUE(hub.Received(1, told.data(), told.size(), 1000));
  EXPECT_FALSE(link.Last(1, ptMemberChallenge));
  const TBytes proof = FrameOf(ptMemberProof, BuildMemberProofBody({"Anna", {}}));
  EXPECT_FALSE(hub.Received(1, proof.data(), proof.size(), 1000));
  // Even the refused proof leaves no line.
  EXPECT_TRUE(link.Notes.empty());
}

}  // namespace
}  // namespace kronvel

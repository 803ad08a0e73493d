#pragma once

// The map server's packet handling, apart from sockets and timers: who is
// connected, who they are, what they ask and what they find. The network
// layer reports connections and bytes; the hub answers through a TServerLink.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "map/TMapDoor.h"
#include "map/TMapStore.h"
#include "net/AddressKey.h"
#include "net/Framing.h"
#include "net/MapCellUpdate.h"
#include "net/MemberProof.h"
#include "net/NetUtils.h"
#include "net/StoredCells.h"
#include "net/TMemberFile.h"

namespace kronvel {

using TConnectionId = std::uint64_t;

// One frame ready to send. Frames are shared: a relayed cell or a whole-map
// reply is built once and queued for every player it goes to.
using TFrame = std::shared_ptr<const std::vector<std::uint8_t>>;

// Where the hub's frames go.
class TServerLink {
 public:
  virtual ~TServerLink() = default;
  virtual void Send(TConnectionId to, const TFrame& frame) = 0;
  // A line for the server's log about the connection; it holds no secret.
  virtual void Note(TConnectionId /*about*/, const std::string& /*line*/) {}
  // Cells the hub changed in its maps, and who sent them; for the journal.
  virtual void Stored(const TStoredCells& /*cells*/) {}
};

// What a guest may do on a server with members.
enum class TGuestRights : std::uint8_t {
  Write,  // as a member: read, receive relays, have his cells stored and relayed
  Read,   // read and receive relays; his cells are neither stored nor relayed
  None,   // nothing: refused once he has said who he is
};

// The server's members. Without them every player may do everything, and
// the server tells and asks nothing of membership.
struct TMembership {
  std::optional<TMembers> Members;
  TGuestRights Guests = TGuestRights::Write;
  // The addresses ("host:port") players name the server by, besides the
  // address a connection reached; a proof names one of them.
  std::vector<std::string> ServerNames;
};

// What a client may send and how long it may keep a connection without
// taking part. Its packets are 13 to 64 bytes long, one an action of the
// player or a poll answer, so the packet limits are generous.
struct TServerLimits {
  std::size_t MaxPayloadBytes = 1024;
  double PacketsPerSecond = 50;
  double PacketBurst = 200;
  // A ptGetPlayerInfo must be answered with ptPlayerInfo within this time.
  std::int64_t IdentifyTimeoutMs = 10'000;
  // A connection that sends nothing for this long is closed.
  std::int64_t IdleTimeoutMs = 300'000;
  // Connections from one address; loopback connections are not counted.
  // IPv6 addresses count by their first bits, the network they belong to.
  std::size_t MaxConnectionsPerAddress = 8;
  int Ipv6PrefixBits = kDefaultIpv6PrefixBits;
  // A whole-map reply whose map has changed is packed again at most this
  // often; until then a client that takes ptUpdateMapCell gets the one
  // packed last followed by the cells merged since, any other one packed
  // afresh. 0: always afresh.
  std::int64_t ReplyRefreshMs = 0;
  // More cells merged since a reply was packed than this: it is packed afresh.
  std::size_t MaxCellsAfterReply = 256;
  // A client is sent a player list at most this often, and only one that
  // differs from the last he was sent.
  std::int64_t ListIntervalMs = 2000;
  // A change of a player's record reaches the others' lists at most this
  // often (the poll's pace); the changes between wait, the last one goes.
  std::int64_t RecordIntervalMs = 5000;
  // A round of lists builds at most about this many bytes of lists; the
  // clients left over get theirs in the next round. Each list is up to 64 KB:
  // for thousands of clients at once that is more than the queues may hold.
  std::size_t ListBytesPerRound = std::size_t{32} << 20;
};

// A connection the hub wants closed, and why.
struct TClosing {
  TConnectionId Id = 0;
  std::string Reason;
};

// 127.0.0.0/8 and ::1, also as IPv4-mapped IPv6 text.
bool IsLoopbackAddress(const std::string& address);
// IPv4-mapped IPv6 text ("::ffff:1.2.3.4") as the IPv4 address it maps.
std::string CanonicalAddress(const std::string& address);

class TMapServerHub {
 public:
  TMapServerHub(TMapStore& store, TServerLink& link, TServerLimits limits = {});

  // A new connection from the peer address (numeric text) at `nowMs` (a
  // steady clock) is told the extensions the server takes, then asked who
  // it is. A refusal (too many connections from
  // its address) means it must be closed at once; the hub then forgets it.
  // `local` is the address and port ("host:port") the connection reached.
  TStatus Connected(TConnectionId id, std::int64_t nowMs, const std::string& address,
                    const std::string& local = {});
  void Disconnected(TConnectionId id);

  // The connections that have outstayed a limit at `nowMs`: a poll not
  // answered in time, or nothing heard for too long. The caller closes them
  // and reports each with Disconnected.
  std::vector<TClosing> Expired(std::int64_t nowMs) const;

  // Bytes read from a connection at `nowMs` (a steady clock). A refusal
  // means the connection must be closed: it sent a malformed or oversized
  // frame or too much too fast; nothing from the refused frame on is applied.
  TStatus Received(TConnectionId id, const std::uint8_t* data, std::size_t size,
                   std::int64_t nowMs);

  // ptGetPlayerInfo to every connection; each must answer in time.
  void AskPlayers(std::int64_t nowMs);

  // A client's player list may have changed since it was last sent one:
  // SendPlayerLists is due at ListDueMs.
  bool PlayerListChanged() const { return ListChanged; }
  std::int64_t ListDueMs() const { return ListDue; }
  // ptSendPlayerList at `nowMs` to every connection whose list changed and
  // whose last list is old enough: the identified players but itself, those
  // of its own map (kind and index) first, then the others in the order they
  // connected, as many as one packet holds.
  void SendPlayerLists(std::int64_t nowMs);
  static constexpr std::size_t kPlayersPerList = (kMaxBodyBytes - 4) / kNetPlayerBytes;

  // ptServerShutdown to every connection.
  void Shutdown();

  // Cells were merged since the last MapsSaved, into any kind or one kind.
  bool MapsChanged() const { return Changed[0] || Changed[1] || Changed[2]; }
  bool MapsChanged(TMapKind kind) const { return Changed[kind]; }
  void MapsSaved() { Changed = {}; }
  void MapsSaved(TMapKind kind) { Changed[kind] = false; }

  // Members given here are told to every connection made after.
  void SetMembership(TMembership membership);

  // A revert: each cell that holds what it is expected to is given its
  // restored value and relayed at once to the players of its map, as a cell
  // of the server itself; the others are kept. What changed is told to the
  // link as stored by the server under `nick`.
  TRestoreResult RestoreCells(const std::vector<TCellRestore>& cells, const std::string& nick,
                              const std::string& address);
  // The nick of the record the reverted labyrinth cells come with to
  // programs that take only ptUpdateCell.
  static constexpr const char* kServerNick = "kronvel-mapserver";

  std::size_t ConnectionCount() const { return Connections.size(); }
  std::vector<TNetPlayer> Players() const;

 private:
  struct TConnection {
    TReceiveState Receive;
    std::optional<TNetPlayer> Player;
    double Tokens = 0;
    std::int64_t LastMs = 0;
    std::string Address;                  // canonical; empty for loopback
    std::string Peer;                     // canonical, loopback too
    std::int64_t HeardMs = 0;             // the last bytes from it
    std::optional<std::int64_t> AskedMs;  // the oldest unanswered ptGetPlayerInfo
    // It takes ptUpdateMapCell: it told so, or it sent one (a program that
    // shares them without telling).
    bool TakesMapCells = false;
    std::array<int, kMapKindCount> Listed = {-1, -1, -1};  // its entry in Members
    std::optional<TNetPlayer> Shown;        // its record as the others' lists show it
    std::int64_t ShownMs = 0;               // when its change last reached them
    bool RecordWaiting = false;             // Player is newer than Shown
    std::uint64_t ListVersion = 0;          // of the lists when it was last looked at
    std::optional<std::int64_t> ListMs;     // its last list
    std::uint64_t ListHash = 0;             // and what that list held
    std::string Local;                      // the address and port it reached
    bool ToldMembers = false;               // it told exMembers: it was sent a challenge
    std::optional<TChallenge> Challenge;    // sent, not answered yet
    std::optional<std::string> MemberNick;  // what it proved
    explicit TConnection(std::size_t maxPayload) : Receive(maxPayload) {}
  };

  TStatus HandlePacket(TConnectionId id, TConnection& connection, const std::uint8_t* payload,
                       std::size_t size);
  void HandlePlayerInfo(TConnectionId id, TConnection& connection, const std::uint8_t* body);
  TStatus HandleMapRequest(TConnectionId id, const TConnection& connection,
                           const std::uint8_t* body);
  void HandleUpdateCell(TConnectionId id, TConnection& connection, const std::uint8_t* body);
  void HandleMapCellUpdate(TConnectionId id, TConnection& connection, const TMapCellUpdate& update);
  // The journal's side (TMapServerHubRevert.cpp).
  void TellStored(const TConnection& connection, const TCellsAround& before);
  void RelayRestored(const TStoredCell& cell);
  bool TakeToken(TConnection& connection, std::int64_t nowMs);
  // Membership (TMapServerHubMembers.cpp).
  void TakeMemberExtension(TConnectionId id, TConnection& connection, std::uint32_t features);
  TStatus HandleMemberProof(TConnectionId id, TConnection& connection,
                            const TMemberProofPacket& packet);
  bool ProvesMember(const TConnection& connection, const TMemberProofPacket& packet) const;
  bool IsMember(const TConnection& connection) const;
  bool MayWrite(const TConnection& connection) const;
  bool MayRead(const TConnection& connection) const;
  // A guest of a private server, once he has said who he is.
  TStatus CheckPrivate(const TConnection& connection) const;
  void SendToAll(const TFrame& frame);
  // A cell of the map was merged: its reply is stale.
  void MarkMerged(int kind, int index, int level, int x, int y);
  // Puts the connection's record into the others' lists, or has it wait.
  void ShowRecord(TConnection& connection);
  void ListsChanged();
  // Records that waited long enough reach the lists.
  void ShowWaitingRecords(std::int64_t nowMs);
  // Stores the connection's record and keeps Members in step with it.
  void SetPlayer(TConnectionId id, TConnection& connection, const TNetPlayer& player);
  void Unlist(TConnectionId id, TConnection& connection, int kind);
  // The players of the map first, then the others, at most `most`.
  std::vector<const TNetPlayer*> ListFor(const std::pair<int, int>& map, std::size_t most) const;

  // The shared maps change only through their door, by the server's own
  // merges (TSharedCellFound, TSharedCellTold); everything else reads them.
  TStoreDoor Door;
  const TMapStore& Store;
  TServerLink& Link;
  TServerLimits Limits;
  TFrame ExtensionsFrame;  // what every connection is told first
  TMembership Membership;
  std::map<TConnectionId, TConnection> Connections;
  // The connections whose player is on each map of each kind (his record's
  // kind and his selection of it), the ones a cell of that map goes to. Map
  // nodes do not move.
  struct TMember {
    TConnectionId Id = 0;
    const TConnection* Connection = nullptr;
  };
  std::array<std::array<std::vector<TMember>, kForestCount>, kMapKindCount> Members;
  std::map<std::string, std::size_t> PerAddress;  // open connections of each counted address
  struct TCellPlace {
    int Level = 0;
    int X = 0;
    int Y = 0;
    friend bool operator==(const TCellPlace&, const TCellPlace&) = default;
  };
  struct TReply {
    TFrame Frame;
    std::int64_t PackedMs = 0;
    bool Stale = false;  // its map changed since
    // The cells merged since it was packed, each once, as long as there are
    // no more than MaxCellsAfterReply.
    std::vector<TCellPlace> MergedSince;
    bool TooManySince = false;
  };
  // Whole-map replies, packed once and kept until their map changes.
  std::map<std::pair<int, int>, TReply> Replies;  // (kind, index) -> reply
  std::int64_t NowMs = 0;                         // of the bytes being handled
  bool ListChanged = false;
  std::int64_t ListDue = 0;
  std::uint64_t ListVersion = 1;  // counts the changes of the lists
  std::array<bool, kMapKindCount> Changed = {};
};

// One packet as a frame ready to send; empty when the body is too large.
TFrame BuildPacketFrame(TPacketType type, const std::uint8_t* body, std::size_t bodyLength);

}  // namespace kronvel

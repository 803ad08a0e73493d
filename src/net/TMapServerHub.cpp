/*
 * Serves the connections of a map server: it merges the cells they send into the store, relays
 * them to others on the same map, answers map requests and keeps the player lists current.
 * Connected creates the state that Received needs; Received cuts the bytes into frames and hands
 * each to HandlePacket, and an error tells the caller why the sender was refused. Each connection
 * has the latest record, Player, and the one lists tell, Shown. Handlers only note that lists
 * changed; SendPlayerLists sends them later. Members points into Connections, so a connection is
 * unlisted before it is erased.
 */
#include "net/TMapServerHub.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

#include "core/ByteOrder.h"
#include "map/MapServerRecords.h"
#include "net/Extensions.h"
#include "net/FrameMemory.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"

namespace kronvel {
namespace {

// Must hold before LabNo, level and cell are used as indexes into the store or Members; the record
// comes straight from the wire.
bool InLabyrinth(const TNetPlayer& player) {
  return player.LabNo < kLabCount &&
         TMapStore::InBounds(mkLabyrinth, player.Level, player.X, player.Y);
}

// The map of the kind the player has selected.
int SelectedMap(const TNetPlayer& player, TMapKind kind) {
  switch (kind) {
    case mkLabyrinth:
      return player.LabNo;
    case mkCastle:
      return player.CastleNo;
    case mkForest:
      break;
  }
  return player.ForestNo;
}

constexpr std::string_view kMappedPrefix = "::ffff:";

}  // namespace

std::string CanonicalAddress(const std::string& address) {
  std::string lower = address;
  // The character goes through unsigned char because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An IPv4 address mapped into IPv6 loses its prefix, so both spellings compare equal. Without a
  // dot the rest is in hexadecimal groups, and the prefix stays.
  if (lower.starts_with(kMappedPrefix) && lower.find('.') != std::string::npos)
    return lower.substr(kMappedPrefix.size());
  return lower;
}

bool IsLoopbackAddress(const std::string& address) {
  const std::string canonical = CanonicalAddress(address);
  return canonical.starts_with("127.") || canonical == "::1";
}

TFrame BuildPacketFrame(TPacketType type, const std::uint8_t* body, std::size_t bodyLength) {
  const std::vector<std::uint8_t> packet = BuildPacket(type, body, bodyLength);
  // A body too large for a packet gives an empty frame rather than a null pointer, so that the
  // frame can still be read.
  if (packet.empty())
    return std::make_shared<const std::vector<std::uint8_t>>();
  return MakeCountedFrame(BuildFrame(packet.data(), packet.size()));
}

TMapServerHub::TMapServerHub(TMapStore& store, TServerLink& link, TServerLimits limits)
    : Door(store), Store(store), Link(link), Limits(limits) {
  // Built here so that a connection can be greeted even if SetMembership is never called.
  const std::vector<std::uint8_t> body = BuildExtensionsBody(kOwnExtensions);
  ExtensionsFrame = BuildPacketFrame(ptExtensions, body.data(), body.size());
}

void TMapServerHub::SetMembership(TMembership membership) {
  Membership = std::move(membership);
  const std::uint32_t told = kOwnExtensions | (Membership.Members ? exMembers : 0u);
  const std::vector<std::uint8_t> body = BuildExtensionsBody(told);
  // Only connections made from now on are told the new mask; those already open are not sent it
  // again.
  ExtensionsFrame = BuildPacketFrame(ptExtensions, body.data(), body.size());
}

TStatus TMapServerHub::Connected(TConnectionId id, std::int64_t nowMs, const std::string& address,
                                 const std::string& local) {
  // Loopback connections get an empty key, which leaves them out of the count and the limit for
  // each address.
  const std::string counted =
      IsLoopbackAddress(address) ? std::string() : AddressKey(address, Limits.Ipv6PrefixBits);
  if (!counted.empty()) {
    const auto open = PerAddress.find(counted);
    if (open != PerAddress.end() && open->second >= Limits.MaxConnectionsPerAddress) {
      return TError{"its address " + counted + " has " +
                    std::to_string(Limits.MaxConnectionsPerAddress) + " connections already"};
    }
  }
  // The limit is checked before this, so a refused connection leaves no entry behind. An id
  // already known keeps its state untouched.
  auto [entry, added] = Connections.try_emplace(id, Limits.MaxPayloadBytes);
  if (!added)
    return TError{"the connection is known already"};
  TConnection& connection = entry->second;
  connection.Tokens = Limits.PacketBurst;
  connection.Address = counted;
  connection.Peer = CanonicalAddress(address);
  connection.HeardMs = nowMs;
  // The player is asked below, so the time to identify starts now.
  connection.AskedMs = nowMs;
  connection.Local = local;
  // Counted only once the connection is entered, so that Disconnected takes off exactly what was
  // added here, under the same stored key.
  if (!counted.empty())
    ++PerAddress[counted];
  // Told before anything else, so that a client's answer comes before its
  // first map request.
  Link.Send(id, ExtensionsFrame);
  Link.Send(id, BuildPacketFrame(ptGetPlayerInfo, nullptr, 0));
  return TStatus::Success();
}

void TMapServerHub::Disconnected(TConnectionId id) {
  const auto found = Connections.find(id);
  if (found == Connections.end())
    return;
  // Someone never shown is in nobody's list, so his leaving changes none.
  if (found->second.Shown)
    ListsChanged();
  // The member lists hold a pointer to this connection, which would dangle after the erase below.
  for (int kind = 0; kind < kMapKindCount; ++kind)
    Unlist(id, found->second, kind);
  if (const std::string& address = found->second.Address; !address.empty()) {
    // A count that falls to 0 is removed, so the map does not grow with each address ever seen.
    if (--PerAddress[address] == 0)
      PerAddress.erase(address);
  }
  Connections.erase(found);
}

// Only names the connections and the reasons; their state stays until Disconnected is called for
// each.
std::vector<TClosing> TMapServerHub::Expired(std::int64_t nowMs) const {
  std::vector<TClosing> closing;
  for (const auto& [id, connection] : Connections) {
    // Bytes that keep arriving do not help a client that was asked and has not answered: this
    // limit is tested apart from the idle one.
    if (connection.AskedMs && nowMs - *connection.AskedMs > Limits.IdentifyTimeoutMs) {
      closing.push_back({id, "it did not say who it is within " +
                                 std::to_string(Limits.IdentifyTimeoutMs) + " ms"});
    } else if (nowMs - connection.HeardMs > Limits.IdleTimeoutMs) {
      closing.push_back(
          {id, "it sent nothing for " + std::to_string(Limits.IdleTimeoutMs) + " ms"});
    }
  }
  return closing;
}

bool TMapServerHub::TakeToken(TConnection& connection, std::int64_t nowMs) {
  // Tokens grow with time up to the burst: at 20 packets a second, 250 ms add 5. A clock value
  // older than the last adds nothing, and LastMs does not go back, so no stretch of time is paid
  // twice.
  const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - connection.LastMs);
  connection.LastMs = std::max(connection.LastMs, nowMs);
  connection.Tokens =
      std::min(Limits.PacketBurst,
               connection.Tokens + static_cast<double>(elapsed) * Limits.PacketsPerSecond / 1000.0);
  // Fractions are kept between calls, so slow refills are not lost to rounding.
  if (connection.Tokens < 1)
    return false;
  connection.Tokens -= 1;
  return true;
}

TStatus TMapServerHub::Received(TConnectionId id, const std::uint8_t* data, std::size_t size,
                                std::int64_t nowMs) {
  const auto found = Connections.find(id);
  if (found == Connections.end())
    return TError{"the connection is not known"};
  TConnection& connection = found->second;
  // 0 stands for nothing received yet. The bucket is full since Connected, so refilling counts
  // from the first data.
  if (connection.LastMs == 0)
    connection.LastMs = nowMs;
  if (size > 0)
    connection.HeardMs = std::max(connection.HeardMs, nowMs);
  // The handlers take the time from here instead of as a parameter.
  NowMs = nowMs;
  TStatus refusal;
  // One call may carry several frames or a part of one; connection.Receive keeps the state between
  // calls. Each whole frame costs a token before it is looked at, and the first refusal stops the
  // loop, so later frames are not handled.
  const TReceiveStatus status = ReceiveFrames(
      connection.Receive, data, size, [&](const std::uint8_t* payload, std::size_t payloadSize) {
        if (!TakeToken(connection, nowMs)) {
          refusal = TError{"it sent too many packets too fast"};
          return TFrameVerdict::Stop;
        }
        refusal = HandlePacket(id, connection, payload, payloadSize);
        return refusal ? TFrameVerdict::Taken : TFrameVerdict::Stop;
      });
  if (status == TReceiveStatus::Oversized) {
    return TError{"it announced a frame larger than " + std::to_string(Limits.MaxPayloadBytes) +
                  " bytes"};
  }
  return refusal;
}

TStatus TMapServerHub::HandlePacket(TConnectionId id, TConnection& connection,
                                    const std::uint8_t* payload, std::size_t size) {
  const auto packet = ReadPacket(payload, size);
  if (!packet)
    return TError{"it sent a frame shorter than a packet header"};
  // ReadPacket takes only the lowest byte of the type: 0x105 would pass as 5, a cell update.
  if (ReadUInt32LE(payload) > 0xFF)
    return TError{"it sent a packet type out of range"};
  if (packet->BodyLength != packet->BodySize) {
    return TError{"its packet's body length does not match the frame"};
  }
  // Several handlers below read a fixed number of bytes from a bare pointer, so the exact size
  // must be settled before they are called.
  auto needs = [&](std::size_t bytes) { return packet->BodySize == bytes; };
  switch (packet->Type) {
    case ptPlayerInfo:
      if (!needs(kNetPlayerBytes))
        return TError{"it sent a player record of the wrong size"};
      HandlePlayerInfo(id, connection, packet->Body);
      return CheckPrivate(connection);
    case ptGetAllMap:
      if (!needs(kMapRequestBytes))
        return TError{"it sent a map request of the wrong size"};
      return HandleMapRequest(id, connection, packet->Body);
    case ptUpdateCell:
      if (!needs(kUpdateCellBytes))
        return TError{"it sent a cell update of the wrong size"};
      HandleUpdateCell(id, connection, packet->Body);
      return TStatus::Success();
    case ptUpdateMapCell: {
      if (!needs(kMapCellUpdateBytes))
        return TError{"it sent a map cell update of the wrong size"};
      const std::optional<TMapCellUpdate> update =
          ReadMapCellUpdate(packet->Body, packet->BodySize);
      if (!update)
        return TError{"it sent a cell update for a place outside the maps"};
      HandleMapCellUpdate(id, connection, *update);
      return TStatus::Success();
    }
    case ptExtensions: {
      const std::optional<std::uint32_t> features = ReadExtensions(packet->Body, packet->BodySize);
      if (!features)
        return TError{"it sent an extensions packet shorter than its mask"};
      // Once told, it stays: a later mask without the bit does not take it back.
      connection.TakesMapCells = connection.TakesMapCells || (*features & exMapCells) != 0;
      TakeMemberExtension(id, connection, *features);
      return TStatus::Success();
    }
    case ptMemberProof: {
      // A proof counts only against a challenge this connection was sent; without one the body is
      // not even read.
      const std::optional<TMemberProofPacket> proof =
          connection.Challenge ? ReadMemberProofBody(packet->Body, packet->BodySize) : std::nullopt;
      if (!proof)
        return TError{"it sent a member proof it was not asked for or of the wrong size"};
      return HandleMemberProof(id, connection, *proof);
    }
    // Accepted and dropped, so a client that sends them stays connected, while the types under
    // default are refused.
    case ptPlayerMove:
    case ptSendAllMarkers:
    case ptReciveAllMarkers:
    case ptUnknown:
      return TStatus::Success();  // packets this server does not serve
    default:
      return TError{"it sent a packet of type " + std::to_string(packet->Type) +
                    ", which clients do not send"};
  }
}

void TMapServerHub::HandlePlayerInfo(TConnectionId id, TConnection& connection,
                                     const std::uint8_t* body) {
  // Player must be set before ShowRecord, which reads it without a test.
  SetPlayer(id, connection, ReadNetPlayer(body));
  connection.AskedMs.reset();
  ShowRecord(connection);
}

void TMapServerHub::ShowRecord(TConnection& connection) {
  // Cleared first: a player who changes back to the record already shown, while a change was
  // waiting, needs no new list.
  connection.RecordWaiting = false;
  if (connection.Shown && *connection.Shown == *connection.Player)
    return;
  // A client that changes its record many times a second would have every
  // other client sent a new list as often.
  if (connection.Shown && NowMs - connection.ShownMs < Limits.RecordIntervalMs) {
    connection.RecordWaiting = true;
    // With an interval of 1000 ms, a record shown at 5000 and changed at 5300 waits until 6000.
    // Changes in between replace Player, so only the last of them is shown.
    const std::int64_t due = connection.ShownMs + Limits.RecordIntervalMs;
    // ListDue is the earliest time with work to do, so a nearer one already set is kept.
    if (!ListChanged || due < ListDue)
      ListDue = due;
    ListChanged = true;
    return;
  }
  connection.Shown = connection.Player;
  connection.ShownMs = NowMs;
  ListsChanged();
}

void TMapServerHub::ListsChanged() {
  // Every connection whose own ListVersion now differs is looked at again by SendPlayerLists.
  ++ListVersion;
  if (!ListChanged || NowMs < ListDue)
    ListDue = NowMs;
  ListChanged = true;
}

TStatus TMapServerHub::HandleMapRequest(TConnectionId id, const TConnection& connection,
                                        const std::uint8_t* body) {
  const TMapRequest request = ReadMapRequest(body);
  const auto kind = static_cast<TMapKind>(request.Kind);
  // The kind is tested first, so that MapCount is asked only about a kind that exists.
  if (request.Kind >= kMapKindCount || request.Index >= TMapStore::MapCount(kind))
    return TError{"it asked for a map that does not exist"};
  // A connection that may not read gets no map, but is not refused for asking.
  if (!MayRead(connection))
    return TStatus::Success();
  // A reply holds every cell merged before it is sent: the one packed last
  // only when the cells merged since can follow it.
  TReply& reply = Replies[{request.Kind, request.Index}];
  // A reply that is not stale serves at any age. A stale one serves only while it is young, its
  // list of merged cells is whole and the client understands single cells; otherwise the map is
  // packed anew.
  const bool reused =
      reply.Frame && (!reply.Stale || (NowMs - reply.PackedMs < Limits.ReplyRefreshMs &&
                                       connection.TakesMapCells && !reply.TooManySince));
  if (!reused) {
    const std::vector<std::uint8_t> packed = BuildWholeMapBody(Store, kind, request.Index);
    if (packed.empty())
      return TStatus::Success();
    // The fresh packing holds all merges so far, so the stale marks and the cells to follow start
    // empty.
    reply = TReply{};
    reply.Frame = BuildPacketFrame(ptReciveAllMap, packed.data(), packed.size());
    reply.PackedMs = NowMs;
  }
  Link.Send(id, reply.Frame);
  // Sent after the map, which would otherwise overwrite them with older values. Each cell is read
  // from the store now, so a place merged several times goes out once with its latest value.
  for (const TCellPlace& place : reply.MergedSince) {
    TMapCellUpdate cell{kind, request.Index, place.Level, place.X, place.Y, {}};
    cell.Cell = Store.CellAt(kind, request.Index, place.Level, place.X, place.Y);
    const std::vector<std::uint8_t> cellBody = BuildMapCellUpdateBody(cell);
    Link.Send(id, BuildPacketFrame(ptUpdateMapCell, cellBody.data(), cellBody.size()));
  }
  return TStatus::Success();
}

void TMapServerHub::HandleUpdateCell(TConnectionId id, TConnection& connection,
                                     const std::uint8_t* body) {
  const TNetPlayer player = ReadNetPlayer(body);
  // Other kinds are ignored before anything is recorded, so they do not move the player either.
  if (player.Kind != mkLabyrinth)
    return;
  // The update tells where the player is now; others learn it from the
  // relayed packet, so the list is not sent again for it.
  const bool first = !connection.Shown;
  // Where the player is gets recorded even if his cell is then not written, because of its place
  // or his rights.
  SetPlayer(id, connection, player);
  connection.Shown = player;
  connection.RecordWaiting = false;
  if (first) {
    connection.ShownMs = NowMs;
    ListsChanged();
  }
  if (!InLabyrinth(player) || !MayWrite(connection))
    return;
  // Taken before Apply, since TellStored needs the old values to tell what changed.
  const TCellsAround before(Store, mkLabyrinth, player.LabNo, player.Level, player.X, player.Y);
  Door.Apply(TSharedCellFound{player.LabNo, player.Level, player.X, player.Y,
                              UnpackCell(ReadUInt32LE(body + kNetPlayerBytes))});
  TellStored(connection, before);
  Changed[mkLabyrinth] = true;
  MarkMerged(mkLabyrinth, player.LabNo, player.Level, player.X, player.Y);
  // Others get the cell as the store holds it after the merge, not as the sender told it, so their
  // maps agree with the store.
  const TMapCell& merged =
      Store.CellAt(mkLabyrinth, player.LabNo, player.Level, player.X, player.Y);
  const std::vector<std::uint8_t> relayBody = BuildUpdateCellBody(player, merged);
  const TFrame frame = BuildPacketFrame(ptUpdateCell, relayBody.data(), relayBody.size());
  for (const TMember& other : Members[mkLabyrinth][player.LabNo]) {
    // The sender gets no copy, and players who may not read are passed over.
    if (other.Id != id && MayRead(*other.Connection))
      Link.Send(other.Id, frame);
  }
}

void TMapServerHub::HandleMapCellUpdate(TConnectionId id, TConnection& connection,
                                        const TMapCellUpdate& update) {
  // A client that sends these knows them, told or not; one that neither
  // told nor sent one is never sent one.
  connection.TakesMapCells = true;
  // Checked after noting that the client takes cells, so one who may not write still counts as a
  // receiver.
  if (!MayWrite(connection))
    return;
  // A castle's flags and the kinds of traps are what its players come for.
  const TCellsAround before(Store, update.Kind, update.Index, update.Level, update.X, update.Y);
  Door.Apply(TSharedCellTold{update});
  const TMapCell& cell = Store.CellAt(update.Kind, update.Index, update.Level, update.X, update.Y);
  TellStored(connection, before);
  Changed[update.Kind] = true;
  MarkMerged(update.Kind, update.Index, update.Level, update.X, update.Y);
  TMapCellUpdate merged = update;
  merged.Cell = cell;
  const std::vector<std::uint8_t> body = BuildMapCellUpdateBody(merged);
  const TFrame frame = BuildPacketFrame(ptUpdateMapCell, body.data(), body.size());
  for (const TMember& other : Members[update.Kind][update.Index]) {
    // Unlike the relay of ptUpdateCell, this one also skips clients that never showed they know
    // the packet type.
    if (other.Id != id && other.Connection->TakesMapCells && MayRead(*other.Connection))
      Link.Send(other.Id, frame);
  }
}

void TMapServerHub::SetPlayer(TConnectionId id, TConnection& connection, const TNetPlayer& player) {
  connection.Player = player;
  for (int kind = 0; kind < kMapKindCount; ++kind) {
    // A player is sent the cells of the map he is on; the others of his
    // selections come with the whole map he asks for when he goes there.
    const int selected = SelectedMap(player, static_cast<TMapKind>(kind));
    // With Kind castle, CastleNo 3 and LabNo 5, the player is listed under castle 3 only; for the
    // other kinds this is -1. A number beyond the maps of its kind also gives -1, which keeps
    // Members from being indexed outside.
    const int listed =
        kind == player.Kind && selected < TMapStore::MapCount(static_cast<TMapKind>(kind))
            ? selected
            : -1;
    if (listed == connection.Listed[kind])
      continue;
    Unlist(id, connection, kind);
    if (listed >= 0) {
      // The stored pointer requires that connections keep their place in memory until Unlist takes
      // it out.
      Members[kind][listed].push_back({id, &connection});
      connection.Listed[kind] = listed;
    }
  }
}

void TMapServerHub::Unlist(TConnectionId id, TConnection& connection, int kind) {
  if (connection.Listed[kind] < 0)
    return;
  // Order among members does not matter, so the last one fills the gap: removing A from A, B, C
  // leaves C, B.
  std::vector<TMember>& members = Members[kind][connection.Listed[kind]];
  const auto found = std::find_if(members.begin(), members.end(),
                                  [id](const TMember& member) { return member.Id == id; });
  if (found != members.end()) {
    *found = members.back();
    members.pop_back();
  }
  connection.Listed[kind] = -1;
}

void TMapServerHub::MarkMerged(int kind, int index, int level, int x, int y) {
  // Without a packed reply there is nothing to mark: the next request packs the store, merge
  // included.
  const auto found = Replies.find({kind, index});
  if (found == Replies.end())
    return;
  TReply& reply = found->second;
  reply.Stale = true;
  if (reply.TooManySince)
    return;
  const TCellPlace place{level, x, y};
  if (std::find(reply.MergedSince.begin(), reply.MergedSince.end(), place) !=
      reply.MergedSince.end()) {
    return;
  }
  // With a limit of 100, the 101st different place gives up the list. The empty list then no
  // longer means that nothing was merged; TooManySince says so, and HandleMapRequest packs again.
  if (reply.MergedSince.size() == Limits.MaxCellsAfterReply) {
    reply.TooManySince = true;
    reply.MergedSince.clear();
    return;
  }
  reply.MergedSince.push_back(place);
}

void TMapServerHub::SendToAll(const TFrame& frame) {
  for (const auto& entry : Connections)
    Link.Send(entry.first, frame);
}

void TMapServerHub::AskPlayers(std::int64_t nowMs) {
  for (auto& entry : Connections) {
    // A question still unanswered keeps its first time, so asking again does not give a silent
    // client longer.
    if (!entry.second.AskedMs)
      entry.second.AskedMs = nowMs;
  }
  SendToAll(BuildPacketFrame(ptGetPlayerInfo, nullptr, 0));
}

void TMapServerHub::Shutdown() {
  SendToAll(BuildPacketFrame(ptServerShutdown, nullptr, 0));
}

namespace {

using TMapKey = std::pair<int, int>;  // kind and index; (-1, -1) for none

// A missing record or an unknown kind gives the pair for none, which equals no real map.
TMapKey MapOf(const TNetPlayer* player) {
  if (!player)
    return {-1, -1};
  switch (player->Kind) {
    case mkLabyrinth:
      return {mkLabyrinth, player->LabNo};
    case mkCastle:
      return {mkCastle, player->CastleNo};
    case mkForest:
      return {mkForest, player->ForestNo};
    default:
      return {-1, -1};
  }
}

}  // namespace

std::vector<const TNetPlayer*> TMapServerHub::ListFor(const std::pair<int, int>& map,
                                                      std::size_t most) const {
  std::vector<const TNetPlayer*> list;
  // The first pass takes players on the given map, the second all others. With room for 3, two on
  // the map and four elsewhere, the list has both from the map and one other. The pointers lead
  // into Connections, so the list is good only until a record changes or a connection goes.
  for (int pass = 0; pass < 2 && list.size() < most; ++pass) {
    for (const auto& entry : Connections) {
      const TNetPlayer* player = entry.second.Shown ? &*entry.second.Shown : nullptr;
      if (player && (MapOf(player) == map) == (pass == 0)) {
        list.push_back(player);
        if (list.size() == most)
          break;
      }
    }
  }
  return list;
}

// Moves records held back by ShowRecord into Shown once their interval is over. For those still
// too early it moves ListDue to the nearest date, which is why the caller resets ListDue before
// the call and not after.
void TMapServerHub::ShowWaitingRecords(std::int64_t nowMs) {
  for (auto& entry : Connections) {
    TConnection& connection = entry.second;
    if (!connection.RecordWaiting)
      continue;
    const std::int64_t due = connection.ShownMs + Limits.RecordIntervalMs;
    if (nowMs < due) {
      ListDue = std::min(ListDue, due);
      ListChanged = true;
      continue;
    }
    connection.Shown = connection.Player;
    connection.ShownMs = nowMs;
    connection.RecordWaiting = false;
    ++ListVersion;
  }
}

namespace {

// Kept for each connection in place of its last frame, to tell whether a new list differs from it.
std::uint64_t HashOf(const TFrame& frame) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const std::uint8_t byte : *frame)
    hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

}  // namespace

void TMapServerHub::SendPlayerLists(std::int64_t nowMs) {
  // Assume nothing is left to do; each connection or record put off below sets the flag again and
  // pulls ListDue to its own time.
  ListChanged = false;
  ListDue = std::numeric_limits<std::int64_t>::max();
  ShowWaitingRecords(nowMs);
  // Each player gets the players of his own map first, then the others, as
  // many as one packet holds. Those left out of a list because it is full
  // all get the same frame.
  struct TMapList {
    std::vector<const TNetPlayer*> Players;  // one more than fits: room for the player himself
    TFrame Full;                             // the first that fit
    std::uint64_t FullHash = 0;
  };
  std::map<TMapKey, TMapList> lists;
  std::size_t built = 0;
  for (auto& [id, connection] : Connections) {
    if (connection.ListVersion == ListVersion)
      continue;  // its list is as it was
    // Tested before building, so a round may exceed the limit by one frame: with a limit of 1000
    // and frames of 400 bytes, three are built and the fourth waits. Connections not reached keep
    // their old ListVersion and are found again in the next round.
    if (built >= Limits.ListBytesPerRound) {
      ListDue = std::min(ListDue, nowMs);
      ListChanged = true;
      break;
    }
    if (connection.ListMs && nowMs - *connection.ListMs < Limits.ListIntervalMs) {
      ListDue = std::min(ListDue, *connection.ListMs + Limits.ListIntervalMs);
      ListChanged = true;
      continue;
    }
    // Marked before the hash is compared, so a connection whose list turns out the same is not
    // looked at again until the next change.
    connection.ListVersion = ListVersion;
    const TNetPlayer* self = connection.Shown ? &*connection.Shown : nullptr;
    const TMapKey map = MapOf(self);
    // Players on the same map share one gathered list, so Connections is walked once for each map
    // and not for each player.
    auto [entry, added] = lists.try_emplace(map);
    TMapList& list = entry->second;
    if (added)
      list.Players = ListFor(map, kPlayersPerList + 1);
    // Compares pointers, not nicks. A connection with nothing shown searches for null, which is
    // never in the list, and so gets the shared frame.
    const auto own = std::find(list.Players.begin(), list.Players.end(), self);
    TFrame frame;
    std::uint64_t hash = 0;
    if (own == list.Players.end()) {
      if (!list.Full) {
        // The list may hold one player too many; BuildPlayerListBody leaves out those beyond what
        // fits.
        const std::vector<std::uint8_t> body = BuildPlayerListBody(list.Players);
        list.Full = BuildPacketFrame(ptSendPlayerList, body.data(), body.size());
        list.FullHash = HashOf(list.Full);
        built += list.Full->size();
      }
      frame = list.Full;
      hash = list.FullHash;
    } else {
      // The player himself is left out: B in A, B, C is sent A, C. The extra place gathered above
      // fills the gap he leaves in a full list.
      std::vector<const TNetPlayer*> others(list.Players.begin(), own);
      others.insert(others.end(), own + 1, list.Players.end());
      const std::vector<std::uint8_t> body = BuildPlayerListBody(others);
      frame = BuildPacketFrame(ptSendPlayerList, body.data(), body.size());
      hash = HashOf(frame);
      built += frame->size();
    }
    // ListMs stays as it was, so a list not sent does not delay the next real change.
    if (connection.ListMs && hash == connection.ListHash)
      continue;  // the very list it has
    connection.ListMs = nowMs;
    connection.ListHash = hash;
    Link.Send(id, frame);
  }
}

// Copies the latest records, including ones still waiting to be shown; connections that have not
// told a player are left out.
std::vector<TNetPlayer> TMapServerHub::Players() const {
  std::vector<TNetPlayer> players;
  for (const auto& entry : Connections) {
    if (entry.second.Player)
      players.push_back(*entry.second.Player);
  }
  return players;
}

}  // namespace kronvel

#pragma once

// The map server's packet handling, apart from sockets and timers: who is
// connected, who they are, what they ask and what they find. The network
// layer reports connections and bytes; the hub answers through a TServerLink.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "map/TMapStore.h"
#include "net/Framing.h"
#include "net/NetUtils.h"

namespace kronvel {

using TConnectionId = std::uint64_t;

// Where the hub's frames go.
class TServerLink {
 public:
  virtual ~TServerLink() = default;
  virtual void Send(TConnectionId to, const std::vector<std::uint8_t>& frame) = 0;
};

// What a client may send. Its packets are 13 to 64 bytes long, one an
// action of the player or a poll answer, so these are generous.
struct TServerLimits {
  std::size_t MaxPayloadBytes = 1024;
  double PacketsPerSecond = 50;
  double PacketBurst = 200;
};

class TMapServerHub {
 public:
  TMapServerHub(TMapStore& store, TServerLink& link, TServerLimits limits = {});

  // A new connection is asked who it is.
  void Connected(TConnectionId id);
  void Disconnected(TConnectionId id);

  // Bytes read from a connection at `nowMs` (a steady clock). A refusal
  // means the connection must be closed: it sent a malformed or oversized
  // frame or too much too fast; nothing from the refused frame on is applied.
  TStatus Received(TConnectionId id, const std::uint8_t* data, std::size_t size,
                   std::int64_t nowMs);

  // ptGetPlayerInfo to every connection.
  void AskPlayers();

  // The player list changed since the last SendPlayerLists.
  bool PlayerListChanged() const { return ListChanged; }
  // ptSendPlayerList to every connection: the identified players but itself.
  void SendPlayerLists();

  // ptServerShutdown to every connection.
  void Shutdown();

  // Cells were merged since the last MapsSaved.
  bool MapsChanged() const { return Changed; }
  void MapsSaved() { Changed = false; }

  // Whole-map replies are packed once and kept until their map changes;
  // forget them when the store is changed from outside the hub.
  void ForgetReplies() { Replies.clear(); }

  std::size_t ConnectionCount() const { return Connections.size(); }
  std::vector<TNetPlayer> Players() const;

 private:
  struct TConnection {
    TReceiveState Receive;
    std::optional<TNetPlayer> Player;
    double Tokens = 0;
    std::int64_t LastMs = 0;
    explicit TConnection(std::size_t maxPayload) : Receive(maxPayload) {}
  };

  TStatus HandlePacket(TConnectionId id, TConnection& connection, const std::uint8_t* payload,
                       std::size_t size);
  void HandlePlayerInfo(TConnection& connection, const std::uint8_t* body);
  TStatus HandleMapRequest(TConnectionId id, const std::uint8_t* body);
  void HandleUpdateCell(TConnectionId id, TConnection& connection, const std::uint8_t* body);
  bool TakeToken(TConnection& connection, std::int64_t nowMs);
  void SendToAll(const std::vector<std::uint8_t>& frame);

  TMapStore& Store;
  TServerLink& Link;
  TServerLimits Limits;
  std::map<TConnectionId, TConnection> Connections;
  std::map<std::pair<int, int>, std::vector<std::uint8_t>> Replies;  // (kind, index) -> frame
  bool ListChanged = false;
  bool Changed = false;
};

// One packet as a frame ready to send.
std::vector<std::uint8_t> BuildPacketFrame(TPacketType type, const std::uint8_t* body,
                                           std::size_t bodyLength);

}  // namespace kronvel

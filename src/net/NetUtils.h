#pragma once

// The packets of the map server protocol and the records they carry. Every
// record is read and written field by field, little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/MapRecords.h"
#include "map/MapRequest.h"
#include "net/Framing.h"

namespace kronvel {

enum TPacketType : std::uint8_t {
  ptPlayerMove = 0,
  ptPlayerInfo = 1,
  ptGetPlayerInfo = 2,
  ptGetAllMap = 3,
  ptReciveAllMap = 4,
  ptUpdateCell = 5,
  ptSendPlayerList = 6,
  ptSendAllMarkers = 7,
  ptReciveAllMarkers = 8,
  ptServerShutdown = 9,
  ptUnknown = 10,
  // Both ways: one cell of any map kind, named by kind, map, level and cell
  // (MapCellUpdate.h). Programs that know only the types above skip it.
  ptUpdateMapCell = 11,
  // Both ways, once per connection: the extensions a program takes
  // (Extensions.h). The server tells first; a client answers only it.
  ptExtensions = 12,
  // Proof of membership (MemberProof.h), each only to a program that told
  // exMembers: the server's challenge, the client's proof, what was granted.
  ptMemberChallenge = 13,
  ptMemberProof = 14,
  ptMemberGrant = 15,
};

// Type and body length in front of every body.
constexpr std::size_t kPacketHeaderBytes = 8;
constexpr std::size_t kMaxBodyBytes = kMaxPayloadBytes - kPacketHeaderBytes;

// One player as the server and the clients know him. Texts are UTF-8 here;
// on the wire they are Windows-1251 with a length byte.
struct TNetPlayer {
  std::string NetNick;     // at most 20 characters
  std::string NetAddress;  // at most 15 characters
  std::int32_t Level = 0;
  std::uint8_t X = 0;
  std::uint8_t Y = 0;
  std::uint8_t Kind = mkLabyrinth;
  std::uint8_t LabNo = 0;
  std::uint8_t CastleNo = 0;
  std::uint8_t ForestNo = 0;

  friend bool operator==(const TNetPlayer&, const TNetPlayer&) = default;
};

constexpr std::size_t kNetPlayerBytes = 52;
constexpr std::size_t kNetNickChars = 20;
constexpr std::size_t kNetAddressChars = 15;

// Field offsets of the player record.
namespace NetPlayerRecord {
constexpr std::size_t kNick = 0;
constexpr std::size_t kAddress = 21;
constexpr std::size_t kLevel = 40;
constexpr std::size_t kX = 44;
constexpr std::size_t kY = 45;
constexpr std::size_t kKind = 48;
constexpr std::size_t kLabNo = 49;
constexpr std::size_t kCastleNo = 50;
constexpr std::size_t kForestNo = 51;
}  // namespace NetPlayerRecord

// Writes the 52 bytes of the record; texts longer than their field are cut.
void WriteNetPlayer(std::uint8_t* out, const TNetPlayer& player);
// Reads 52 bytes. A length byte beyond its field counts the whole field.
TNetPlayer ReadNetPlayer(const std::uint8_t* in);

// Two records denote the same player when their nicks are equal, case and
// length included.
inline bool SamePlayer(const TNetPlayer& a, const TNetPlayer& b) {
  return a.NetNick == b.NetNick;
}

// Puts the record in the list in place of the same player, or appends it.
void StorePlayer(std::vector<TNetPlayer>& players, const TNetPlayer& player);

// A whole cell in four bytes: TrapKind in bits 0..7, the sides Left, Bottom,
// Right, Top in the four 4-bit fields above it, then Flag, Known, Trap,
// Exit, WayDown, WayUp in bits 24..29.
using PackedCell = std::uint32_t;

TMapCell UnpackCell(PackedCell packed);
PackedCell PackCell(const TMapCell& cell);

// Type, body length and body; empty when the body is larger than a packet
// can carry.
std::vector<std::uint8_t> BuildPacket(TPacketType type, const std::uint8_t* body,
                                      std::size_t bodyLength);

// Builds the packet and sends it as one frame; nothing when the socket is
// missing, not connected, or the body too large.
void SendPacket(TPacketSocket* socket, TPacketType type, const std::uint8_t* body,
                std::size_t bodyLength);

// A received payload taken apart: the type byte and the body after the
// header. Payloads shorter than the header give nothing.
struct TPacketView {
  std::uint8_t Type = 0;
  std::uint32_t BodyLength = 0;  // as written by the sender; the receiver may ignore it
  const std::uint8_t* Body = nullptr;
  std::size_t BodySize = 0;
};
std::optional<TPacketView> ReadPacket(const std::uint8_t* payload, std::size_t size);

// The ptUpdateCell body: the player record and the packed cell.
constexpr std::size_t kUpdateCellBytes = kNetPlayerBytes + 4;
std::vector<std::uint8_t> BuildUpdateCellBody(const TNetPlayer& player, const TMapCell& cell);

// The ptSendPlayerList body: the count and the records.
std::vector<std::uint8_t> BuildPlayerListBody(const std::vector<const TNetPlayer*>& players);

}  // namespace kronvel

/*
 * Turns players, cells and packets into the bytes of the map server protocol and back. Bodies are
 * built from the record writers, then BuildPacket puts the header in front and SendPacket frames
 * the result. The readers of players and cells work on raw pointers without a size, so their
 * callers must have checked the length; ReadPacket checks only that the header is there.
 */
#include "net/NetUtils.h"

#include <algorithm>

#include "core/ByteOrder.h"
#include "core/CodePage1251.h"

namespace kronvel {
namespace {

// A length byte and `capacity` characters; unused characters are 0.
void WriteShortString(std::uint8_t* out, const std::string& text, std::size_t capacity) {
  // Cut after the conversion, so the capacity counts wire bytes and no character is split.
  const std::string bytes = Utf8ToCp1251(text).substr(0, capacity);
  out[0] = static_cast<std::uint8_t>(bytes.size());
  std::fill_n(out + 1, capacity, 0);
  std::copy(bytes.begin(), bytes.end(), out + 1);
}

std::string ReadShortString(const std::uint8_t* in, std::size_t capacity) {
  // The length byte comes from outside: 200 in a nick field of 20 reads 20 characters and stays
  // inside the field.
  const std::size_t length = std::min<std::size_t>(in[0], capacity);
  return Cp1251ToUtf8(std::string(reinterpret_cast<const char*>(in + 1), length));
}

std::uint8_t Bits(PackedCell packed, int shift, std::uint32_t mask) {
  return static_cast<std::uint8_t>((packed >> shift) & mask);
}

}  // namespace

void WriteNetPlayer(std::uint8_t* out, const TNetPlayer& player) {
  using namespace NetPlayerRecord;
  // The fields leave gaps, bytes 37 to 39 after the address and 46 to 47 after Y; cleared here,
  // they are the same in every record written.
  std::fill_n(out, kNetPlayerBytes, 0);
  WriteShortString(out + kNick, player.NetNick, kNetNickChars);
  WriteShortString(out + kAddress, player.NetAddress, kNetAddressChars);
  WriteInt32LE(out + kLevel, player.Level);
  out[kX] = player.X;
  out[kY] = player.Y;
  out[kKind] = player.Kind;
  out[kLabNo] = player.LabNo;
  out[kCastleNo] = player.CastleNo;
  out[kForestNo] = player.ForestNo;
}

TNetPlayer ReadNetPlayer(const std::uint8_t* in) {
  using namespace NetPlayerRecord;
  TNetPlayer player;
  player.NetNick = ReadShortString(in + kNick, kNetNickChars);
  player.NetAddress = ReadShortString(in + kAddress, kNetAddressChars);
  player.Level = ReadInt32LE(in + kLevel);
  player.X = in[kX];
  player.Y = in[kY];
  player.Kind = in[kKind];
  player.LabNo = in[kLabNo];
  player.CastleNo = in[kCastleNo];
  player.ForestNo = in[kForestNo];
  return player;
}

void StorePlayer(std::vector<TNetPlayer>& players, const TNetPlayer& player) {
  // Matched by nick alone, so a player whose address or place changed replaces his old record at
  // the same position in the list.
  const auto found = std::find_if(players.begin(), players.end(), [&](const TNetPlayer& known) {
    return SamePlayer(known, player);
  });
  if (found != players.end()) {
    *found = player;
  } else {
    players.push_back(player);
  }
}

TMapCell UnpackCell(PackedCell packed) {
  TMapCell cell;
  // For 0x04000205 the low byte gives TrapKind 5, bits 8 to 11 give Left 2, and bit 26 sets Trap.
  // Bits 30 and 31 are ignored.
  cell.TrapKind = Bits(packed, 0, 0xFF);
  cell.Left = static_cast<TWallKind>(Bits(packed, 8, 0xF));
  cell.Bottom = static_cast<TWallKind>(Bits(packed, 12, 0xF));
  cell.Right = static_cast<TWallKind>(Bits(packed, 16, 0xF));
  cell.Top = static_cast<TWallKind>(Bits(packed, 20, 0xF));
  cell.Flag = Bits(packed, 24, 1);
  cell.Known = Bits(packed, 25, 1);
  cell.Trap = Bits(packed, 26, 1);
  cell.Exit = Bits(packed, 27, 1);
  cell.WayDown = Bits(packed, 28, 1);
  cell.WayUp = Bits(packed, 29, 1);
  return cell;
}

PackedCell PackCell(const TMapCell& cell) {
  // The mask keeps a side inside its four bits, so that it cannot spill into the next one.
  auto side = [](TWallKind kind) { return static_cast<PackedCell>(kind) & 0xF; };
  // Any value but 0 becomes 1: a flag of 2 shifted as it is would set the neighbouring flag's bit.
  auto flag = [](std::uint8_t value) { return static_cast<PackedCell>(value != 0); };
  return static_cast<PackedCell>(cell.TrapKind) | side(cell.Left) << 8 | side(cell.Bottom) << 12 |
         side(cell.Right) << 16 | side(cell.Top) << 20 | flag(cell.Flag) << 24 |
         flag(cell.Known) << 25 | flag(cell.Trap) << 26 | flag(cell.Exit) << 27 |
         flag(cell.WayDown) << 28 | flag(cell.WayUp) << 29;
}

std::vector<std::uint8_t> BuildPacket(TPacketType type, const std::uint8_t* body,
                                      std::size_t bodyLength) {
  if (bodyLength > kMaxBodyBytes)
    return {};
  std::vector<std::uint8_t> packet(kPacketHeaderBytes + bodyLength);
  // The type fills four bytes, though ReadPacket takes only the first; a receiver that cares about
  // the other three must look at them itself.
  WriteUInt32LE(packet.data(), type);
  WriteUInt32LE(packet.data() + 4, static_cast<std::uint32_t>(bodyLength));
  // Packets without a body may pass a null pointer, which is not touched here.
  if (bodyLength > 0)
    std::copy_n(body, bodyLength, packet.data() + kPacketHeaderBytes);
  return packet;
}

void SendPacket(TPacketSocket* socket, TPacketType type, const std::uint8_t* body,
                std::size_t bodyLength) {
  if (socket == nullptr || !socket->IsConnected())
    return;
  const std::vector<std::uint8_t> packet = BuildPacket(type, body, bodyLength);
  if (packet.empty())
    return;
  SendFrame(*socket, packet.data(), packet.size());
}

std::optional<TPacketView> ReadPacket(const std::uint8_t* payload, std::size_t size) {
  if (size < kPacketHeaderBytes)
    return std::nullopt;
  TPacketView view;
  view.Type = payload[0];
  view.BodyLength = ReadUInt32LE(payload + 4);
  // The view points into the payload and copies nothing, so it must not outlive it.
  view.Body = payload + kPacketHeaderBytes;
  view.BodySize = size - kPacketHeaderBytes;
  return view;
}

std::vector<std::uint8_t> BuildUpdateCellBody(const TNetPlayer& player, const TMapCell& cell) {
  std::vector<std::uint8_t> body(kUpdateCellBytes);
  WriteNetPlayer(body.data(), player);
  WriteUInt32LE(body.data() + kNetPlayerBytes, PackCell(cell));
  return body;
}

std::vector<std::uint8_t> BuildPlayerListBody(const std::vector<const TNetPlayer*>& players) {
  // Players beyond what one packet holds are dropped from the end, so callers put the most
  // important first. The count written is that of the records that follow, not of the players
  // given.
  const std::size_t fitting = std::min(players.size(), (kMaxBodyBytes - 4) / kNetPlayerBytes);
  std::vector<std::uint8_t> body(4 + fitting * kNetPlayerBytes);
  WriteInt32LE(body.data(), static_cast<std::int32_t>(fitting));
  for (std::size_t i = 0; i < fitting; ++i) {
    WriteNetPlayer(body.data() + 4 + i * kNetPlayerBytes, *players[i]);
  }
  return body;
}

}  // namespace kronvel

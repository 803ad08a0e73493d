#pragma once

// The extensions of the protocol a program takes, told once per connection
// in a ptExtensions packet. The server tells its own as soon as a client
// connects; a client answers with its own only a server that told, so a
// server that knows only types 0..10 never sees one, and a client never
// sends an extension the server has not told it takes.
//
//   offset size field
//   0      4    Features   bit mask, little-endian; bit 0: ptUpdateMapCell,
//                          bit 1: proof of membership (MemberProof.h)
//
// Bits not listed are 0 when sent and ignored when received, and so are any
// bytes after the first four.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kronvel {

enum TExtension : std::uint32_t {
  // ptUpdateMapCell in both directions, for cells of every map kind,
  // labyrinths included.
  exMapCells = 1u << 0,
  // ptMemberChallenge, ptMemberProof and ptMemberGrant. A server tells it
  // only when it has members.
  exMembers = 1u << 1,
};

// The extensions this program's client and server take; a server with
// members adds exMembers.
constexpr std::uint32_t kOwnExtensions = exMapCells;

constexpr std::size_t kExtensionsBytes = 4;

std::vector<std::uint8_t> BuildExtensionsBody(std::uint32_t features);
// Nothing for a body shorter than the mask.
std::optional<std::uint32_t> ReadExtensions(const std::uint8_t* body, std::size_t size);

}  // namespace kronvel

/*
 * Turns the feature mask into a four-byte little-endian body and back; the reader needs four bytes
 * and leaves any further ones unread.
 */
#include "net/Extensions.h"

#include "core/ByteOrder.h"

namespace kronvel {

std::vector<std::uint8_t> BuildExtensionsBody(std::uint32_t features) {
  std::vector<std::uint8_t> body(kExtensionsBytes);
  WriteUInt32LE(body.data(), features);
  return body;
}

std::optional<std::uint32_t> ReadExtensions(const std::uint8_t* body, std::size_t size) {
  if (size < kExtensionsBytes)
    return std::nullopt;
  return ReadUInt32LE(body);
}

}  // namespace kronvel

/*
 * Turns an address into a counting key by clearing the host bits of an IPv6 address, so that peers
 * of one network share a key.
 */
#include "net/AddressKey.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

#include "net/TMapServerHub.h"

namespace kronvel {

std::string AddressKey(const std::string& address, int ipv6PrefixBits) {
  const std::string canonical = CanonicalAddress(address);
  std::array<unsigned char, 16> bytes = {};
  if (canonical.find(':') == std::string::npos ||
      inet_pton(AF_INET6, canonical.c_str(), bytes.data()) != 1) {
    return canonical;
  }
  const int bits = std::clamp(ipv6PrefixBits, 1, 128);
  // Clears bits from the highest down: bit 70 is mask 0x02 of byte 8.
  for (int bit = bits; bit < 128; ++bit)
    bytes[static_cast<std::size_t>(bit / 8)] &= static_cast<unsigned char>(~(0x80u >> (bit % 8)));
  char text[INET6_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET6, bytes.data(), text, sizeof text))
    return canonical;
  return std::string(text) + "/" + std::to_string(bits);
}

}  // namespace kronvel

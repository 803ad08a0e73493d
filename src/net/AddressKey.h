#pragma once

// The key under which the map server counts a peer's connections. One
// household or one rented machine holds a whole IPv6 network (a /64 as a
// rule), but a single IPv4 address: IPv6 peers are counted by their
// network, IPv4 peers by their address.

#include <string>

namespace kronvel {

constexpr int kDefaultIpv6PrefixBits = 64;

// The numeric address text's key: an IPv4 address (also IPv4-mapped IPv6)
// as it is, an IPv6 address as its first `ipv6PrefixBits` bits (1..128) in
// prefix notation ("2001:db8:1:2::/64"); text that is no numeric address
// as it is, in lower case.
std::string AddressKey(const std::string& address, int ipv6PrefixBits);

}  // namespace kronvel

/*
 * Turns the two ends of a connected socket into text. Both functions ask the kernel for the
 * address, pick its IPv4 or IPv6 part and format it, giving an empty string on failure.
 */
#include "SocketAddresses.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "net/TMapServerHub.h"

namespace kronvel {

// The text stays as inet_ntop wrote it; unlike LocalAddress, this does not pass it through
// CanonicalAddress.
std::string PeerAddress(int descriptor) {
  sockaddr_storage peer = {};
  socklen_t length = sizeof peer;
  if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
    return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* where = nullptr;
  if (peer.ss_family == AF_INET)
    where = &reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr;
  else if (peer.ss_family == AF_INET6)
    where = &reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
  // Any other family, such as a Unix socket, leaves `where` null.
  if (!where || !inet_ntop(peer.ss_family, where, text, sizeof text))
    return {};
  return text;
}

std::string LocalAddress(int descriptor) {
  sockaddr_storage local = {};
  socklen_t length = sizeof local;
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* where = nullptr;
  int port = 0;
  if (local.ss_family == AF_INET) {
    where = &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr;
    // The port is kept in network byte order and must be turned before it is printed.
    port = ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
  } else if (local.ss_family == AF_INET6) {
    where = &reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr;
    port = ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
  }
  if (!where || !inet_ntop(local.ss_family, where, text, sizeof text))
    return {};
  const std::string host = CanonicalAddress(text);
  // Only an IPv6 address has colons; the brackets keep them apart from the one before the port.
  const bool bracketed = host.find(':') != std::string::npos;
  return (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace kronvel

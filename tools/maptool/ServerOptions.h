#pragma once

#include <set>
#include <string>

#include "TMapToolCommand.h"

namespace kronvel::maptool {

// How a command reaches a map server. Every option of the connection itself
// is read here, for every command that talks to a server (qt/ServerConnection
// starts the connection as they say).
struct TServerConnection {
  std::string Host;  // a name, looked up by the client, or a dotted IPv4 address
  int Port = 0;
  int TimeoutSeconds = 10;  // the longest wait for one answer of the server
  bool Tls = false;         // --tls: the server speaks TLS
  // --tls-fingerprint: the SHA-256 fingerprint of the server's certificate to
  // trust; nobody is there to ask, so without it only a certificate a public
  // authority signed for the host is taken.
  std::string TlsFingerprint;
  // "host:port" as given; a member's proof names the server by it.
  std::string Named() const { return Host + ":" + std::to_string(Port); }
};

// The connection's options, joined to a command's own.
std::set<std::string> WithServerValueOptions(std::set<std::string> own);
std::set<std::string> WithServerFlagOptions(std::set<std::string> own);

// Usage errors for a --server that is no HOST:PORT, a --timeout the timer
// cannot wait, or a --tls-fingerprint that is none or comes without --tls.
TServerConnection ReadServerConnection(const TArguments& arguments);

}  // namespace kronvel::maptool

#pragma once

#include <string>

namespace kronvel {

// The peer's numeric address of a connected socket, or empty when it cannot
// be told.
std::string PeerAddress(int descriptor);

// The address and port a connection reached, as a player names them:
// "1.2.3.4:55550", "[::1]:55550"; empty when it cannot be told.
std::string LocalAddress(int descriptor);

}  // namespace kronvel

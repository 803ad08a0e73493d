#pragma once

// The open-file limit and what it leaves for players: every connection is a
// descriptor, and the server keeps some for its own (the listening socket,
// the poll set, the event loop, a map file being saved).

#include <cstddef>

namespace kronvel {

// Descriptors the server keeps for its own use beside its clients.
constexpr std::size_t kReservedDescriptors = 64;

// Raises the soft open-file limit to the hard one; returns the soft limit
// in force afterwards.
std::size_t RaiseOpenFileLimit();

// How many clients fit in `openFiles` descriptors, at most `wanted`.
std::size_t ClientsWithin(std::size_t openFiles, std::size_t wanted);

}  // namespace kronvel

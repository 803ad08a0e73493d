#pragma once

// Frames are shared among the queues of their recipients: what they hold
// in memory is counted once for each frame while any queue still holds it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kronvel {

using TFrameBytes = std::vector<std::uint8_t>;

// A shared frame of these bytes; its size counts in LiveFrameBytes for as
// long as it lives.
std::shared_ptr<const TFrameBytes> MakeCountedFrame(TFrameBytes bytes);

// The bytes of the counted frames alive now, over all threads.
std::size_t LiveFrameBytes();

}  // namespace kronvel

#include "net/TSendQueue.h"

#include <algorithm>

namespace kronvel {
namespace {

constexpr std::size_t kLookBackFrom = 4096;
// Sent frames are moved out of the storage once this many have piled up in
// front and they are at least half of it.
constexpr std::size_t kCompactFrom = 64;
// An empty queue keeps storage for this many frames; more, left by a burst,
// is given back.
constexpr std::size_t kKeptCapacity = 64;

}  // namespace

TSendQueue::TPush TSendQueue::Push(const TFrame& frame, std::int64_t nowMs) {
  if (!frame || frame->empty())
    return TPush::Queued;
  // Only large frames (whole maps) are asked for again and again; the
  // first frame counts only while none of it is written.
  if (frame->size() >= kLookBackFrom) {
    for (std::size_t i = Head + (FrontSent > 0 ? 1 : 0); i < Frames.size(); ++i) {
      if (Frames[i].Frame == frame)
        return TPush::AlreadyWaiting;
    }
  }
  if (Queued + frame->size() > MaxBytes)
    return TPush::Full;
  Frames.push_back({frame, nowMs});
  Queued += frame->size();
  return TPush::Queued;
}

std::size_t TSendQueue::Gather(iovec* pieces, std::size_t capacity) const {
  std::size_t count = 0;
  for (std::size_t i = Head; i < Frames.size() && count < capacity; ++i, ++count) {
    const std::vector<std::uint8_t>& bytes = *Frames[i].Frame;
    const std::size_t skip = i == Head ? FrontSent : 0;
    pieces[count].iov_base = const_cast<std::uint8_t*>(bytes.data() + skip);
    pieces[count].iov_len = bytes.size() - skip;
  }
  return count;
}

void TSendQueue::Consume(std::size_t bytes) {
  bytes = std::min(bytes, Queued);
  Queued -= bytes;
  while (bytes > 0 && !Empty()) {
    const std::size_t left = Frames[Head].Frame->size() - FrontSent;
    if (bytes < left) {
      FrontSent += bytes;
      break;
    }
    bytes -= left;
    ++Head;
    FrontSent = 0;
  }
}

void TSendQueue::ReleaseSent() {
  if (Empty()) {
    if (Frames.capacity() > kKeptCapacity)
      Frames = {};
    else
      Frames.clear();
    Head = 0;
    Released = 0;
    return;
  }
  if (Head >= kCompactFrom && Head * 2 >= Frames.size()) {
    Frames.erase(Frames.begin(), Frames.begin() + static_cast<std::ptrdiff_t>(Head));
    Head = 0;
    Released = 0;
    return;
  }
  // A queue never quite empty lets its written frames go all the same.
  for (std::size_t i = Released; i < Head; ++i)
    Frames[i].Frame.reset();
  Released = Head;
}

bool TSendQueue::Stalled(std::int64_t nowMs, std::int64_t limitMs) const {
  return !Empty() && nowMs - Frames[Head].QueuedMs > limitMs;
}

}  // namespace kronvel

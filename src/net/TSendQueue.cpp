#include "net/TSendQueue.h"

#include <algorithm>

namespace kronvel {
namespace {

constexpr std::size_t kLookBackFrom = 4096;

}  // namespace

TSendQueue::TPush TSendQueue::Push(const TFrame& frame, std::int64_t nowMs) {
  if (!frame || frame->empty())
    return TPush::Queued;
  // Only large frames (whole maps) are asked for again and again; the
  // first frame counts only while none of it is written.
  if (frame->size() >= kLookBackFrom) {
    for (std::size_t i = FrontSent > 0 ? 1 : 0; i < Frames.size(); ++i) {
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
  for (std::size_t i = 0; i < Frames.size() && count < capacity; ++i, ++count) {
    const std::vector<std::uint8_t>& bytes = *Frames[i].Frame;
    const std::size_t skip = i == 0 ? FrontSent : 0;
    pieces[count].iov_base = const_cast<std::uint8_t*>(bytes.data() + skip);
    pieces[count].iov_len = bytes.size() - skip;
  }
  return count;
}

void TSendQueue::Consume(std::size_t bytes) {
  bytes = std::min(bytes, Queued);
  Queued -= bytes;
  while (bytes > 0 && !Frames.empty()) {
    const std::size_t left = Frames.front().Frame->size() - FrontSent;
    if (bytes < left) {
      FrontSent += bytes;
      return;
    }
    bytes -= left;
    Frames.pop_front();
    FrontSent = 0;
  }
}

bool TSendQueue::Stalled(std::int64_t nowMs, std::int64_t limitMs) const {
  return !Frames.empty() && nowMs - Frames.front().QueuedMs > limitMs;
}

}  // namespace kronvel

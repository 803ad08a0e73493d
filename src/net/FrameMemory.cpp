#include "net/FrameMemory.h"

#include <atomic>

namespace kronvel {
namespace {

std::atomic<std::size_t> Live{0};

struct TCountedFrame {
  explicit TCountedFrame(TFrameBytes bytes) : Bytes(std::move(bytes)) {
    Live.fetch_add(Bytes.size(), std::memory_order_relaxed);
  }
  ~TCountedFrame() { Live.fetch_sub(Bytes.size(), std::memory_order_relaxed); }
  TCountedFrame(const TCountedFrame&) = delete;
  TCountedFrame& operator=(const TCountedFrame&) = delete;
  TFrameBytes Bytes;
};

}  // namespace

std::shared_ptr<const TFrameBytes> MakeCountedFrame(TFrameBytes bytes) {
  // One allocation for the count and the bytes' owner; the frame is an
  // alias of the owner's bytes.
  auto owner = std::make_shared<const TCountedFrame>(std::move(bytes));
  return std::shared_ptr<const TFrameBytes>(owner, &owner->Bytes);
}

std::size_t LiveFrameBytes() {
  return Live.load(std::memory_order_relaxed);
}

}  // namespace kronvel

#pragma once

// What the server has still to send to one client: shared frames in order,
// with the bytes already written of the first. The queue is bounded: a
// client that reads too slowly is let go rather than held in memory.

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/TMapServerHub.h"

namespace kronvel {

class TSendQueue {
 public:
  explicit TSendQueue(std::size_t maxBytes) : MaxBytes(maxBytes) {}

  enum class TPush {
    Queued,
    AlreadyWaiting,  // the very frame waits unsent already (a repeated map request)
    Full,            // it would hold more than the limit: the client must go
  };
  // Queues the frame at `nowMs` (a steady clock). An empty frame is ignored.
  TPush Push(const TFrame& frame, std::int64_t nowMs);

  bool Empty() const { return Head == Frames.size(); }
  std::size_t QueuedBytes() const { return Queued; }

  // The unsent bytes as pieces for writev, at most `capacity` of them.
  std::size_t Gather(iovec* pieces, std::size_t capacity) const;
  // The socket took this many bytes from the front. The frames written stay
  // held until ReleaseSent: a writer thread calls this, and the counts of
  // frames shared by hundreds of queues are then changed by one thread
  // alone instead of bouncing between the writers' cores.
  void Consume(std::size_t bytes);
  // Lets the written frames go and gives back storage a burst left; on the
  // thread that pushes.
  void ReleaseSent();

  // The first unsent byte was queued more than `limitMs` before `nowMs`:
  // the client does not drain what it is sent.
  bool Stalled(std::int64_t nowMs, std::int64_t limitMs) const;

 private:
  struct TQueued {
    TFrame Frame;
    std::int64_t QueuedMs = 0;
  };
  std::size_t MaxBytes;
  // The frames from Head on are unsent. The storage is kept and reused, so
  // that a queue that is written as fast as it fills allocates nothing.
  std::vector<TQueued> Frames;
  std::size_t Head = 0;
  std::size_t Released = 0;   // the written frames before this are let go
  std::size_t FrontSent = 0;  // bytes of the first frame already written
  std::size_t Queued = 0;     // unsent bytes
};

}  // namespace kronvel

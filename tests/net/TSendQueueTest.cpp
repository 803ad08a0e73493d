#include <gtest/gtest.h>

#include <vector>

#include "net/TSendQueue.h"

namespace kronvel {
namespace {

TFrame FrameOfSize(std::size_t size, std::uint8_t fill = 1) {
  return std::make_shared<const std::vector<std::uint8_t>>(size, fill);
}

// What a socket taking `budget` bytes would receive.
std::vector<std::uint8_t> Drain(TSendQueue& queue, std::size_t budget) {
  std::vector<std::uint8_t> out;
  iovec pieces[4];
  while (budget > 0 && !queue.Empty()) {
    const std::size_t count = queue.Gather(pieces, 4);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count && taken < budget; ++i) {
      const auto* bytes = static_cast<const std::uint8_t*>(pieces[i].iov_base);
      const std::size_t part = std::min(pieces[i].iov_len, budget - taken);
      out.insert(out.end(), bytes, bytes + part);
      taken += part;
    }
    queue.Consume(taken);
    queue.ReleaseSent();
    budget -= taken;
  }
  return out;
}

TEST(SendQueueTest, HoldsAtMostItsLimitIncludingAWholeMapReply) {
  constexpr std::size_t kLimit = 1 << 20;
  struct TRow {
    std::size_t Queued;
    bool Fits;
  };
  // The limit itself still fits. With 60,000 of 1,048,576 bytes queued, a second frame of 988,576
  // fills the queue exactly and one of 988,577 is refused.
  for (const TRow row : {TRow{kLimit - 1, true}, {kLimit, true}, {kLimit + 1, false}}) {
    TSendQueue queue(kLimit);
    const TFrame reply = FrameOfSize(60'000);
    ASSERT_EQ(queue.Push(reply, 0), TSendQueue::TPush::Queued);
    const TSendQueue::TPush last = queue.Push(FrameOfSize(row.Queued - reply->size(), 2), 0);
    EXPECT_EQ(last == TSendQueue::TPush::Queued, row.Fits) << row.Queued;
    // A refused frame leaves the queue as it was, with the first reply still in it.
    EXPECT_EQ(queue.QueuedBytes(), row.Fits ? row.Queued : reply->size());
  }
}

TEST(SendQueueTest, SendsFramesInOrderAcrossPartialWrites) {
  TSendQueue queue(1000);
  const TFrame first =
      std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
  const TFrame second =
      std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{6, 7});
  queue.Push(first, 0);
  queue.Push(second, 0);
  queue.Push(first, 0);  // small frames may go twice: a cell sent again is news again
  EXPECT_EQ(Drain(queue, 3), (std::vector<std::uint8_t>{1, 2, 3}));
  // Frames of 5, 2 and 5 bytes make 12, less the 3 written. The next 5 bytes then cross three
  // frames: the end of the first, all of the second, the start of the third.
  EXPECT_EQ(queue.QueuedBytes(), 9u);
  EXPECT_EQ(Drain(queue, 5), (std::vector<std::uint8_t>{4, 5, 6, 7, 1}));
  EXPECT_EQ(Drain(queue, 100), (std::vector<std::uint8_t>{2, 3, 4, 5}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.QueuedBytes(), 0u);
}

// Hundreds of frames queued while earlier ones are written in uneven parts,
// the queue never quite empty, then emptied and filled again: the bytes
// come out as they went in.
TEST(SendQueueTest, KeepsTheOrderOfManyFramesWrittenWhileMoreAreQueued) {
  TSendQueue queue(1 << 20);
  std::vector<std::uint8_t> queued, written;
  std::uint8_t next = 0;
  auto push = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++next) {
      // Sizes run from 1 to 7 and the fill changes with each frame, so a swapped or lost frame
      // shows in the bytes. The counter wraps after 255, which does no harm here.
      const TFrame frame = FrameOfSize(1 + next % 7, next);
      ASSERT_EQ(queue.Push(frame, 0), TSendQueue::TPush::Queued);
      queued.insert(queued.end(), frame->begin(), frame->end());
    }
  };
  for (int round = 0; round < 300; ++round) {
    push(3);
    // Each round takes out 5 to 8 bytes, less than it puts in. The first queues 1 + 2 + 3 = 6 and
    // writes 5, so one byte stays and the queue is never empty.
    const std::vector<std::uint8_t> part = Drain(queue, 5 + round % 4);
    written.insert(written.end(), part.begin(), part.end());
    ASSERT_FALSE(queue.Empty()) << round;
  }
  push(200);
  const std::vector<std::uint8_t> rest = Drain(queue, 1 << 20);
  written.insert(written.end(), rest.begin(), rest.end());
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.QueuedBytes(), 0u);
  push(2);
  const std::vector<std::uint8_t> last = Drain(queue, 1 << 20);
  written.insert(written.end(), last.begin(), last.end());
  EXPECT_EQ(written, queued);
}

// A writer thread only counts what the socket took; the frames, shared by
// many queues, are let go on the thread that pushes them, whether the queue
// is empty then or not.
TEST(SendQueueTest, WrittenFramesAreLetGoOnlyWhenReleased) {
  for (const bool emptied : {true, false}) {
    TSendQueue queue(1000);
    const TFrame written = FrameOfSize(10);
    const TFrame waiting = FrameOfSize(10, 2);
    queue.Push(written, 0);
    queue.Push(waiting, 0);
    queue.Consume(emptied ? 20 : 15);
    EXPECT_EQ(written.use_count(), 2) << emptied;
    queue.ReleaseSent();
    EXPECT_EQ(written.use_count(), 1) << emptied;
    EXPECT_EQ(waiting.use_count(), emptied ? 1 : 2) << emptied;
    EXPECT_EQ(queue.QueuedBytes(), emptied ? 0u : 5u);
  }
}

// The five-byte frame above could be queued twice, but a large frame that has not been started is
// not queued again.
TEST(SendQueueTest, AWholeMapReplyIsQueuedOnceWhileItWaits) {
  TSendQueue queue(1 << 20);
  const TFrame reply = FrameOfSize(50'000);
  EXPECT_EQ(queue.Push(reply, 0), TSendQueue::TPush::Queued);
  EXPECT_EQ(queue.Push(reply, 0), TSendQueue::TPush::AlreadyWaiting);
  EXPECT_EQ(queue.QueuedBytes(), 50'000u);
  Drain(queue, 10);  // begun: a later request gets the reply again after it
  EXPECT_EQ(queue.Push(reply, 0), TSendQueue::TPush::Queued);
  // The copy behind the started one is now the one that waits, so this request adds nothing.
  EXPECT_EQ(queue.Push(reply, 0), TSendQueue::TPush::AlreadyWaiting);
}

TEST(SendQueueTest, AQueueNotDrainedInTimeIsStalled) {
  constexpr std::int64_t kLimitMs = 30'000;
  struct TRow {
    std::int64_t AfterMs;
    bool Stalled;
  };
  for (const TRow row : {TRow{kLimitMs - 1, false}, {kLimitMs, false}, {kLimitMs + 1, true}}) {
    TSendQueue queue(1000);
    // An empty queue is not stalled, however late it is.
    EXPECT_FALSE(queue.Stalled(1'000'000, kLimitMs));
    queue.Push(FrameOfSize(10), 1000);
    queue.Push(FrameOfSize(10), 1000 + kLimitMs);
    // The age of the oldest frame counts, and it must exceed the limit: 30,000 ms is still in
    // time, 30,001 is not.
    EXPECT_EQ(queue.Stalled(1000 + row.AfterMs, kLimitMs), row.Stalled) << row.AfterMs;
    Drain(queue, 10);  // the first frame went: the second's time counts
    // The second frame was queued at 31,000, so its age here is AfterMs - 1, at most 30,000.
    EXPECT_FALSE(queue.Stalled(1000 + kLimitMs + row.AfterMs - 1, kLimitMs));
  }
}

}  // namespace
}  // namespace kronvel

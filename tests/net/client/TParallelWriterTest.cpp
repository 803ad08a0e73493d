#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "TParallelWriter.h"

namespace kronvel::test {
namespace {

// Every job of every round runs exactly once and is done when Run returns,
// below, at and above the count from which the threads share the work, and
// when one job holds its thread up while the others finish the round.
TEST(ParallelWriterTest, EachJobRunsOnceAndIsDoneWhenRunReturns) {
  TParallelWriter writer(4);
  for (const std::size_t count : {0, 1, 31, 32, 33, 1000, 5000}) {
    for (int round = 0; round < 50; ++round) {
      auto calls = std::make_unique<std::atomic<int>[]>(count + 1);
      const std::size_t slow = round % 10 == 0 ? count / 2 : count;
      writer.Run(count, [&](std::size_t index) {
        if (index == slow)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        calls[index].fetch_add(1);
      });
      for (std::size_t index = 0; index < count; ++index)
        ASSERT_EQ(calls[index].load(), 1) << "count " << count << ", job " << index;
    }
  }
}

TEST(ParallelWriterTest, WithoutThreadsTheCallerRunsEveryJob) {
  TParallelWriter writer(0);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int> calls(100);
  writer.Run(calls.size(), [&](std::size_t index) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ++calls[index];
  });
  EXPECT_EQ(calls, std::vector<int>(100, 1));
}

}  // namespace
}  // namespace kronvel::test

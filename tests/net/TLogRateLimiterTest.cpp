#include "net/TLogRateLimiter.h"

#include <gtest/gtest.h>

namespace kronvel {
namespace {

TEST(LogRateLimiter, AFewLinesASecondForEachKeyThenOneSummaryAMinute) {
  TLogRateLimiter limiter(3, 60'000);
  struct TCase {
    std::int64_t AtMs;
    bool Written;
  };
  const TCase lines[] = {
      {0, true},    {10, true},   {20, true},   {30, false},   {999, false},
      {1000, true}, {1001, true}, {1002, true}, {1003, false},
  };
  for (const TCase& line : lines)
    EXPECT_EQ(limiter.Allow("203.0.113.7", line.AtMs), line.Written) << line.AtMs;
  EXPECT_TRUE(limiter.Allow("203.0.113.8", 30));  // another address has lines of its own

  // The first held line was at 30 ms: its summary comes a minute later.
  EXPECT_TRUE(limiter.Summaries(60'029).empty());
  EXPECT_EQ(limiter.Summaries(60'030),
            std::vector<std::string>{"3 more refusals from 203.0.113.7"});
  EXPECT_TRUE(limiter.Summaries(60'031).empty());  // said once
  // Quiet addresses are forgotten; a new flood starts afresh.
  EXPECT_TRUE(limiter.Summaries(200'000).empty());
  EXPECT_EQ(limiter.KeyCount(), 0u);
  EXPECT_TRUE(limiter.Allow("203.0.113.7", 200'001));
}

}  // namespace
}  // namespace kronvel

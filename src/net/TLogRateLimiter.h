#pragma once

// Keeps a flood of like lines out of a log: a few lines a second for each
// key (an address), then one summary line a minute of how many were held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kronvel {

class TLogRateLimiter {
 public:
  explicit TLogRateLimiter(std::size_t linesPerSecond = 3, std::int64_t summaryMs = 60'000)
      : LinesPerSecond(linesPerSecond), SummaryMs(summaryMs) {}

  // Whether a line about `key` at `nowMs` (a steady clock) is written; one
  // that is not is counted for the key's summary.
  bool Allow(const std::string& key, std::int64_t nowMs);

  // "N more refusals from A" for each key whose held lines are at least a
  // summary interval old at `nowMs`; keys heard of no more are forgotten.
  std::vector<std::string> Summaries(std::int64_t nowMs);

  std::size_t KeyCount() const { return Keys.size(); }

 private:
  struct TKey {
    std::int64_t SecondMs = 0;  // the start of its current second
    std::size_t Lines = 0;      // written in that second
    std::size_t Held = 0;       // not written since the last summary
    std::int64_t HeldFromMs = 0;
  };
  std::size_t LinesPerSecond;
  std::int64_t SummaryMs;
  std::unordered_map<std::string, TKey> Keys;
};

}  // namespace kronvel

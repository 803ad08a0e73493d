/*
 * Limits log lines for each key: Allow counts written and held lines, and Summaries, called from
 * time to time, reports the held ones and forgets quiet keys.
 */
#include "net/TLogRateLimiter.h"

#include <algorithm>

namespace kronvel {

bool TLogRateLimiter::Allow(const std::string& key, std::int64_t nowMs) {
  TKey& entry = Keys[key];
  // The second starts at a key's first line, not on a clock boundary. With 3 lines allowed, the
  // fourth within 1000 ms is held.
  if (entry.Lines == 0 || nowMs - entry.SecondMs >= 1000) {
    entry.SecondMs = nowMs;
    entry.Lines = 0;
  }
  if (entry.Lines < LinesPerSecond) {
    ++entry.Lines;
    return true;
  }
  // Only the first held line sets the time, so a lasting flood cannot keep putting off its
  // summary.
  if (entry.Held++ == 0)
    entry.HeldFromMs = nowMs;
  return false;
}

std::vector<std::string> TLogRateLimiter::Summaries(std::int64_t nowMs) {
  std::vector<std::string> lines;
  for (auto entry = Keys.begin(); entry != Keys.end();) {
    TKey& key = entry->second;
    if (key.Held > 0 && nowMs - key.HeldFromMs >= SummaryMs) {
      lines.push_back(std::to_string(key.Held) + " more refusals from " + entry->first);
      key.Held = 0;
    }
    // Quiet for a summary interval: nothing more to tell of it.
    if (key.Held == 0 && nowMs - key.SecondMs >= std::max<std::int64_t>(SummaryMs, 1000))
      entry = Keys.erase(entry);
    else
      ++entry;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace kronvel

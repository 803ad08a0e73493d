#pragma once

// Times as the journal commands take and show them: ISO 8601, to the
// second, in local time or UTC.
//
//   2026-12-31              midnight, local time
//   2026-12-31T10:00        local time (a blank may stand for the T)
//   2026-12-31T10:00:00     local time
//   2026-12-31T10:00:00Z    UTC
//   2026-12-31T10:00:00+02:00, ...-0530   that far from UTC

#include <cstdint>
#include <optional>
#include <string>

namespace kronvel {

// Seconds since 1970-01-01 UTC; nothing for any other text.
std::optional<std::int64_t> ParseJournalTime(const std::string& text);
// Local time with its offset from UTC: "2026-12-31T11:00:00+01:00".
std::string FormatJournalTime(std::int64_t seconds);

constexpr const char* kJournalTimeForms =
    "YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS in local time, or with Z (UTC) or an "
    "offset such as +02:00 after it";

}  // namespace kronvel

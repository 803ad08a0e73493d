/*
 * Checks ParseJournalTime and FormatJournalTime against known Unix seconds, with a table of
 * accepted and refused texts and a round trip. The fixture swaps the process's TZ before each test
 * and puts it back after, so the expected local times do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "JournalTime.h"

namespace kronvel {
namespace {

// The local times are read in a zone one hour east of UTC without summer time.
class JournalTimeTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // An unset TZ is kept as nullopt, apart from one set but empty, so that TearDown can unset it
    // again.
    Saved = zone ? std::optional<std::string>(zone) : std::nullopt;
    // POSIX counts the offset from local time to UTC, so UTC-1 is one hour ahead.
    setenv("TZ", "UTC-1", 1);
    tzset();
  }
  void TearDown() override {
    if (Saved)
      setenv("TZ", Saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> Saved;
};

constexpr std::int64_t kNoonUtc = 1'798'718'400;  // 2026-12-31T12:00:00Z

TEST_F(JournalTimeTest, ReadsTheFormsItNamesAndNothingElse) {
  // A text without a zone is local: the bare date means 00:00 there, 23:00Z the day before, 13
  // hours before noon UTC.
  const struct {
    const char* Text;
    std::optional<std::int64_t> Seconds;
  } rows[] = {
      {"2026-12-31T12:00:00Z", kNoonUtc},
      {"2026-12-31T12:00Z", kNoonUtc},
      {"2026-12-31T13:00:00+01:00", kNoonUtc},
      {"2026-12-31T06:30:00-0530", kNoonUtc},
      {"2026-12-31T14:00:00+02", kNoonUtc},
      {"2026-12-31T13:00:00", kNoonUtc},  // local
      {"2026-12-31 13:00", kNoonUtc},
      {"2026-12-31", kNoonUtc - 13 * 3600},
      {"2026-12-31T12:00:01Z", kNoonUtc + 1},
      {"2026-12-31T11:59:59Z", kNoonUtc - 1},
      {"2028-02-29T00:00:00Z", 1'835'395'200},
      {"2026-02-29", std::nullopt},
      {"2026-12-31T24:00", std::nullopt},
      {"2026-12-31T12:60", std::nullopt},
      {"2026-12-31T12", std::nullopt},
      {"2026-12-31Z", std::nullopt},
      {"2026-12-31T12:00:00+15:00", std::nullopt},
      {"2026-12-31T12:00:00Zulu", std::nullopt},
      {"31.12.2026", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ParseJournalTime(row.Text), row.Seconds) << row.Text;
}

TEST_F(JournalTimeTest, ShowsLocalTimeWithItsOffsetAndReadsItBack) {
  EXPECT_EQ(FormatJournalTime(kNoonUtc), "2026-12-31T13:00:00+01:00");
  EXPECT_EQ(ParseJournalTime(FormatJournalTime(kNoonUtc + 17)), kNoonUtc + 17);
}

}  // namespace
}  // namespace kronvel

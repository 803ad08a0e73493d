/*
 * Converts between the journal's time texts and seconds since 1970 in UTC. Parsing checks the
 * date, then an optional clock, and lets what follows choose the path: nothing more means local
 * time through mktime, a zone means plain calendar arithmetic. The readers work at positions in
 * the text and answer nothing when it is too short or wrong, and the whole text must be used up.
 * Formatting goes the other way and always adds the offset, so its result can be parsed without
 * knowing the local zone.
 */
#include "JournalTime.h"

#include <cstdio>
#include <ctime>

namespace kronvel {
namespace {

// The digits at `at`, `count` of them, as a number; nothing if any is not one.
std::optional<int> DigitsAt(const std::string& text, std::size_t at, std::size_t count) {
  // Checked first, so the loop never reads past the end of a short text.
  if (at + count > text.size())
    return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool Is(const std::string& text, std::size_t at, char expected) {
  return at < text.size() && text[at] == expected;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // The year is counted from March, which puts the leap day last; January and February belong to
  // the year before. For 1970-01-01 the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306 and
  // dayOfEra 135080; 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The month must be 1 to 12, as it indexes the table; ParseJournalTime tests that before it calls.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct TClock {
  int Hour = 0, Minute = 0, Second = 0;
};

// "HH:MM" or "HH:MM:SS" at `at`; `at` moves past it.
std::optional<TClock> ReadClock(const std::string& text, std::size_t& at) {
  const auto hour = DigitsAt(text, at, 2);
  const auto minute = Is(text, at + 2, ':') ? DigitsAt(text, at + 3, 2) : std::nullopt;
  if (!hour || !minute || *hour > 23 || *minute > 59)
    return std::nullopt;
  at += 5;
  TClock clock{*hour, *minute, 0};
  // Seconds are optional, but a colon here must be followed by two digits.
  if (Is(text, at, ':')) {
    const auto second = DigitsAt(text, at + 1, 2);
    if (!second || *second > 59)
      return std::nullopt;
    clock.Second = *second;
    at += 3;
  }
  return clock;
}

// "Z", "+HH:MM", "-HHMM" or "+HH" at `at`, to its end: seconds east of UTC.
std::optional<int> ReadOffset(const std::string& text, std::size_t at) {
  if (text.size() == at + 1 && text[at] == 'Z')
    return 0;
  if (!Is(text, at, '+') && !Is(text, at, '-'))
    return std::nullopt;
  const int sign = text[at] == '-' ? -1 : 1;
  const auto hours = DigitsAt(text, at + 1, 2);
  std::size_t next = at + 3;
  // Minutes stay 0 for the short form "+HH".
  std::optional<int> minutes = 0;
  if (Is(text, next, ':'))
    ++next;
  if (next < text.size()) {
    minutes = DigitsAt(text, next, 2);
    next += 2;
  }
  if (!hours || !minutes || *hours > 14 || *minutes > 59 || next != text.size())
    return std::nullopt;
  // "-0530" gives -(5 * 3600 + 30 * 60) = -19800.
  return sign * (*hours * 3600 + *minutes * 60);
}

std::optional<std::int64_t> LocalSeconds(int year, int month, int day, const TClock& clock) {
  std::tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = clock.Hour;
  local.tm_min = clock.Minute;
  local.tm_sec = clock.Second;
  // A negative value leaves it to mktime to find out whether summer time applies on that date.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  // -1 is mktime's failure value but also a real time, the last second before 1970 in UTC:
  // 1970-01-01T00:59:59 is that second at +01:00. Near that date it is therefore taken as a time.
  if (seconds == static_cast<std::time_t>(-1) && !(year == 1969 || year == 1970))
    return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

}  // namespace

std::optional<std::int64_t> ParseJournalTime(const std::string& text) {
  if (!Is(text, 4, '-') || !Is(text, 7, '-'))
    return std::nullopt;
  // A part that is not all digits becomes -1 and fails the range test below.
  const int year = DigitsAt(text, 0, 4).value_or(-1);
  const int month = DigitsAt(text, 5, 2).value_or(-1);
  const int day = DigitsAt(text, 8, 2).value_or(-1);
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  std::size_t at = 10;
  TClock clock;
  if (at < text.size()) {
    if (text[at] != 'T' && text[at] != ' ')
      return std::nullopt;
    ++at;
    const std::optional<TClock> read = ReadClock(text, at);
    if (!read)
      return std::nullopt;
    clock = *read;
  }
  if (at == text.size())
    return LocalSeconds(year, month, day, clock);
  const std::optional<int> offset = ReadOffset(text, at);
  if (!offset)
    return std::nullopt;
  // An offset east of UTC is taken off: 10:00 at +02:00 is 08:00 UTC.
  return DaysFromCivil(year, month, day) * 86'400 + clock.Hour * 3600 + clock.Minute * 60 +
         clock.Second - *offset;
}

std::string FormatJournalTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local = {};
  localtime_r(&time, &local);
  char text[40] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset = local.tm_gmtoff;
  // The sign is printed apart from the size, so -19800 comes out as "-05:30"; the remainder keeps
  // the hours to two digits.
  const int magnitude = static_cast<int>((offset < 0 ? -offset : offset) % 86'400);
  char zone[16] = {};
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                magnitude / 60 % 60);
  return std::string(text) + zone;
}

}  // namespace kronvel

/*
 * Supplies the server's wall-clock source and its date conversions. Clock reads the system clock
 * as milliseconds since the epoch. OffsetClock adds an atomically held offset on top of that
 * reading, so time can be pushed forward without waiting. The formatting helpers turn epoch values
 * into UTC text through gmtime_r. parse_day_start works the other way: it validates a dd-MM-yyyy
 * string and then passes the fields to mktime, which reads them in the local time zone.
 */
#include "util/time.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tizavel {

std::int64_t Clock::now_ms() const {
  using namespace std::chrono;
  // duration_cast truncates, so any sub-millisecond part of the system clock reading is dropped.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The qualified call reads the base clock directly instead of dispatching virtually again. The
// offset is loaded on every call, so an advance_s made from another thread shows up at the next
// read.
std::int64_t OffsetClock::now_ms() const { return Clock::now_ms() + offset_ms_.load(); }

namespace timefmt {

std::string iso8601_utc(std::int64_t ms) {
  // For 1714566896789 ms, secs is 1714566896 and the remainder 789 is printed as ".789".
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  // gmtime_r fills the caller's tm instead of a shared static buffer, so concurrent requests do
  // not overwrite each other's result.
  gmtime_r(&secs, &tm);
  // 96 bytes leaves ample room for the 24 characters a four-digit year produces, and snprintf
  // truncates rather than writing past the end.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms % 1000));
  return buf;
}

std::string rfc5322(std::int64_t seconds) {
  // Indexed by tm_wday (0 is Sunday) and tm_mon (0 is January), as gmtime_r fills them. Fixed
  // English names keep the header independent of the process locale.
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t secs = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday],
                tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<std::int64_t> parse_day_start(std::string_view s, int add_days) {
  // Only the exact shape "dd-MM-yyyy" passes, with dashes at indexes 2 and 5, for example
  // "29-02-2024". An empty or longer string fails here, before any digit is read.
  if (s.size() != 10 || s[2] != '-' || s[5] != '-') return std::nullopt;
  // Any character other than 0-9 makes the field fail, so signs and spaces are refused.
  auto digits = [&](std::size_t from, std::size_t n) -> std::optional<int> {
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  auto day = digits(0, 2), month = digits(3, 2), year = digits(6, 4);
  // A year from 1900 upward keeps tm_year non-negative.
  if (!day || !month || !year || *month < 1 || *month > 12 || *day < 1 || *year < 1900) {
    return std::nullopt;
  }
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years and 1900 is not. So "29-02-2024" passes with a
  // maximum of 29, and "29-02-1900" fails with a maximum of 28.
  bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  int max_day = lengths[*month - 1] + ((*month == 2 && leap) ? 1 : 0);
  if (*day > max_day) return std::nullopt;
  std::tm tm{};
  tm.tm_year = *year - 1900;
  tm.tm_mon = *month - 1;
  // add_days is applied only after validation. mktime normalises overflow, so "31-01-2024" with
  // add_days 1 gives the start of 1 February.
  tm.tm_mday = *day + add_days;
  // -1 lets mktime work out whether daylight saving applies on that date, so local midnight is
  // right on either side of a change.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // mktime reports a time it cannot represent as -1.
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

}  // namespace timefmt
}  // namespace tizavel

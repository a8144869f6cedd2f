#pragma once
// Clock and date formats. Every part of the server asks the Clock for "now"
// so that tests can move time forward without sleeping.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tizavel {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 UTC.
  virtual std::int64_t now_ms() const;
  std::int64_t now_s() const { return now_ms() / 1000; }
};

// The system clock moved by an adjustable offset (tests).
class OffsetClock : public Clock {
 public:
  std::int64_t now_ms() const override;
  void advance_s(std::int64_t seconds) { offset_ms_ += seconds * 1000; }

 private:
  std::atomic<std::int64_t> offset_ms_{0};
};

namespace timefmt {

// "2024-05-01T12:34:56.789Z"
std::string iso8601_utc(std::int64_t ms);

// "Wed, 01 May 2024 12:34:56 +0000" (e-mail Date header).
std::string rfc5322(std::int64_t seconds);

// A calendar day written "dd-MM-yyyy", returned as the first second of that
// day (moved by add_days) in the server's local time zone. Rejects
// impossible dates.
std::optional<std::int64_t> parse_day_start(std::string_view ddmmyyyy, int add_days = 0);

}  // namespace timefmt
}  // namespace tizavel

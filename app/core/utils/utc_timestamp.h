#pragma once
// UTC instants with microseconds, and their text in stored files: "2024-03-05T07:08:09.123Z",
// with three more digits when the microseconds are not zero ("…09.123456Z"). Years outside
// 0000..9999 carry a sign and six digits.

#include <QString>

#include <chrono>
#include <optional>

namespace torvelina {

using UtcMicros = std::chrono::sys_time<std::chrono::microseconds>;

UtcMicros utcNow();
QString formatUtcTimestamp(UtcMicros time);
// An ISO-8601 date and time ending in "Z": the date as YYYY-MM-DD (or YYYYMMDD, a signed year
// of up to six digits allowed), "T" or a space, then HH, HH:MM, HH:MM:SS or HH:MM:SS.fraction
// (digits past the microseconds are dropped). Out-of-range parts, a numeric offset or a lower
// case "z" are refused.
std::optional<UtcMicros> parseUtcTimestamp(const QString& text);
// A stored instant: the form above, else an ISO-8601 date and time with an offset or with no zone
// (read as local time, to the millisecond).
std::optional<UtcMicros> parseStoredInstant(const QString& text);

}  // namespace torvelina

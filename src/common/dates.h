#ifndef ARVELT_COMMON_DATES_H_
#define ARVELT_COMMON_DATES_H_

// The program's own calendar: wall-clock seconds since 1970 with no time
// zone, broken-down times, normalisation, the clock and FTS-0001 date texts.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

namespace arvelt {

// Seconds since 1970-01-01 00:00:00 of the local wall clock, unsigned.
using CalendarSeconds = uint32_t;
// Marks a time that cannot be converted; sorts after every valid time.
constexpr CalendarSeconds INVALID_SECONDS = 0xFFFFFFFFu;

// Days from 1970-01-01 to 1 January of year 1970 + y (leap every 4 years).
int32_t daysBeforeYear(int32_t y);

// Converts |t| to seconds, writing the month carry back into |t|. Returns
// INVALID_SECONDS for times before 1970, after 2086 or out of range.
CalendarSeconds timeToSeconds(std::tm& t);

// timeToSeconds of |t| at 00:00:00 of its day, |t| left as it is: the
// day's start, worked out without a copy for a date in the usual range.
CalendarSeconds midnightSeconds(const std::tm& t);

// Converts |t| and, on success, rewrites all its fields in normal form.
CalendarSeconds normalizeTime(std::tm& t);

// Breaks |s| down into calendar fields. The result is a shared record,
// overwritten by the next call.
const std::tm& secondsToTime(CalendarSeconds s);

// Breaks |s| down into a record of the caller's.
std::tm secondsToTimeCopy(CalendarSeconds s);

// The present wall-clock time; also stored through |out| when given.
CalendarSeconds currentSeconds(CalendarSeconds* out = nullptr);

// Makes currentSeconds return |now| while |overridden| (tests only).
void setClockForTesting(bool overridden, CalendarSeconds now);

// Fills |t| from a 19-character FTS-0001 (or SEAdog) date text. Returns 0 for a text of another
// length (|t| all zero), else the result of normalizeTime.
CalendarSeconds parseFtsDate(const char* text, std::tm& t);
// parseFtsDate of the |length| characters at |text|, for a reader that
// knows the length of the text it stored.
CalendarSeconds parseFtsDate(const char* text, std::size_t length, std::tm& t);

// Breaks stored seconds down as they stand (the C library's gmtime):
// weekday and day of year set, daylight flag 0.
std::tm breakDownStoredSeconds(uint32_t seconds);

// breakDownStoredSeconds for a reader of many stored times: the date of
// each day is worked out once and kept, as an area's messages fall on a
// few hundred days; the time of day is the rest of the seconds.
class StoredTimeCalendar {
 public:
  // Inline: the stat data file breaks two times down for every record,
  // and most of the work is the copy of the date; into |out| it is made
  // once, with no copy of a result on the way.
  void breakDownInto(uint32_t seconds, std::tm& out) {
    uint32_t day = seconds / 86400u;
    Day& slot = days_[day & (DAYS - 1)];
    if (slot.day != day) learnDay(slot, day);
    out = slot.date;
    uint32_t rest = seconds - day * 86400u;
    uint32_t minutes = rest / 60u;
    out.tm_hour = static_cast<int>(minutes / 60u);
    out.tm_min = static_cast<int>(minutes % 60u);
    out.tm_sec = static_cast<int>(rest - minutes * 60u);
  }

 private:
  struct Day {
    // No stored time falls on day UINT32_MAX: a slot not yet learnt.
    uint32_t day = UINT32_MAX;
    std::tm date;  // of |day| at midnight
  };
  static constexpr uint32_t DAYS = 512;  // a power of two
  static void learnDay(Day& slot, uint32_t day);
  std::vector<Day> days_ = std::vector<Day>(DAYS);
};

// The asctime text of |t| cut to 24 characters ("Fri Mar  1 00:00:00 1996")
// into |out|, which holds at least 25 bytes.
void formatAscTime(const std::tm& t, char* out);

// A year since 1900 as the two-digit year fields of the report and the
// progress line print it: below 100 as it stands, from 2000 on by its last
// two digits (124, the year 2024, prints as 24).
int32_t shortYear(int32_t yearsSince1900);

// Index 0..23 of the hour nearest to the time of day of |t|. Inline: it
// is taken twice for every message counted.
inline int hourBucket(const std::tm& t) {
  // The same steps for every time, in range or not, and none a branch: the
  // half hour of a time is as likely one as the other, and a branch on it
  // (or on a test for a time in range, laid out around it) would be guessed
  // wrong for a good part of the messages.
  int64_t minutes = static_cast<int64_t>(t.tm_hour) * 60 + t.tm_min + 30;
  int32_t bucket = static_cast<int32_t>(static_cast<uint32_t>(minutes * 24)) / 1440;
  bucket %= 24;
  return bucket + 24 * static_cast<int32_t>(bucket < 0);
}

}  // namespace arvelt

#endif  // ARVELT_COMMON_DATES_H_

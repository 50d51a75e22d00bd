#include "common/dates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace arvelt {

namespace {

// Days before each month and, last, the length of the year.
constexpr int32_t ORDINARY_YEAR[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t LEAP_YEAR[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Leap years are those divisible by 4, with no century exception.
const int32_t* monthTable(int64_t fullYear) {
  return fullYear % 4 == 0 ? LEAP_YEAR : ORDINARY_YEAR;
}

// Value of a two-digit field from raw character codes. In SEAdog dates a
// blank stands for a leading zero.
int32_t twoDigits(const char* text, bool blankIsZero) {
  int32_t first = static_cast<uint8_t>(text[0]);
  int32_t second = static_cast<uint8_t>(text[1]);
  if (blankIsZero && first == ' ') first = '0';
  if (blankIsZero && second == ' ') second = '0';
  return 10 * (first - 48) + (second - 48);
}

int32_t monthFromName(const char* name) {
  int sum =
      static_cast<uint8_t>(name[0]) + static_cast<uint8_t>(name[1]) + static_cast<uint8_t>(name[2]);
  switch (sum) {
    case 281:
      return 0;
    case 269:
      return 1;
    case 288:
      return 2;
    case 291:
      return 3;
    case 295:
      return 4;
    case 301:
      return 5;
    case 299:
      return 6;
    case 285:
      return 7;
    case 296:
      return 8;
    case 294:
      return 9;
    case 307:
      return 10;
    case 268:
      return 11;
    default:
      return 0;
  }
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Years 00 to 69 of a two-digit year field mean 2000 to 2069.
int32_t widenTwoDigitYear(int32_t year) { return year >= 0 && year < 70 ? year + 100 : year; }

bool clockOverridden = false;
CalendarSeconds clockOverride = 0;

}  // namespace

int32_t daysBeforeYear(int32_t y) { return (y + 1) / 4 + 365 * y; }

CalendarSeconds timeToSeconds(std::tm& t) {
  int64_t daySeconds = static_cast<int64_t>(t.tm_sec) + 60LL * t.tm_min + 3600LL * t.tm_hour;
  daySeconds = static_cast<int32_t>(static_cast<uint32_t>(daySeconds));
  if (std::llabs(t.tm_mday) > 24800) return INVALID_SECONDS;
  int64_t dayPart = (static_cast<int64_t>(t.tm_mday) - 1) * 86400;
  if (std::llabs(daySeconds / 2 + dayPart / 2) > 0x3FFFFFFF) return INVALID_SECONDS;
  int64_t s = daySeconds + dayPart;

  t.tm_year += t.tm_mon / 12;
  t.tm_mon %= 12;
  // Seconds cannot express a time before 1970, and no month table entry
  // exists for a month still negative after the carry.
  if (t.tm_year < 70 || t.tm_mon < 0) return INVALID_SECONDS;
  int32_t monthStart = monthTable(t.tm_year + 1900LL)[t.tm_mon];
  if (t.tm_year > 186) return INVALID_SECONDS;
  uint32_t d = static_cast<uint32_t>(daysBeforeYear(t.tm_year - 70) + monthStart) * 86400u;
  if (s < 0 && static_cast<uint64_t>(-s) > d) return INVALID_SECONDS;
  return static_cast<uint32_t>(static_cast<uint64_t>(s) + d);
}

CalendarSeconds midnightSeconds(const std::tm& t) {
  // A month and a day in range and a year timeToSeconds takes: the sum it
  // makes, without the checks and the carry that change nothing here.
  if (t.tm_year >= 70 && t.tm_year <= 186 && t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_mday >= 1 &&
      t.tm_mday <= 31) {
    int32_t days =
        daysBeforeYear(t.tm_year - 70) + monthTable(t.tm_year + 1900LL)[t.tm_mon] + (t.tm_mday - 1);
    return static_cast<uint32_t>(days) * 86400u;
  }
  std::tm midnight = t;
  midnight.tm_hour = 0;
  midnight.tm_min = 0;
  midnight.tm_sec = 0;
  return timeToSeconds(midnight);
}

CalendarSeconds normalizeTime(std::tm& t) {
  if (t.tm_year < 0) return INVALID_SECONDS;
  CalendarSeconds s = timeToSeconds(t);
  if (s != INVALID_SECONDS) t = secondsToTimeCopy(s);
  return s;
}

namespace {

// The calendar fields of day |days| since 1970 at midnight.
std::tm dateOfDay(uint32_t days) {
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  t.tm_wday = static_cast<int>(((days % 7u) + 4u) % 7u);

  // The first year whose start lies after |days|; days / 366 lies before it.
  int32_t y = static_cast<int32_t>(days / 366u);
  while (static_cast<uint32_t>(daysBeforeYear(y)) <= days) ++y;
  int32_t year = 1970 + (y - 1);
  uint32_t dayOfYear = days - static_cast<uint32_t>(daysBeforeYear(y - 1));

  const int32_t* table = monthTable(year);
  int m = 1;
  while (m < 12 && dayOfYear >= static_cast<uint32_t>(table[m])) ++m;
  t.tm_mday = static_cast<int>(dayOfYear - table[m - 1] + 1);
  t.tm_mon = m - 1;
  t.tm_year = year - 1900;
  t.tm_yday = table[m - 1] + t.tm_mday - 1;
  t.tm_isdst = 0;
  return t;
}

}  // namespace

std::tm secondsToTimeCopy(CalendarSeconds s) {
  uint32_t days = s / 86400u;
  uint32_t rest = s % 86400u;
  // Every message's date is normalised through here, and an area's
  // messages fall on a few hundred days: the date of each day is worked
  // out once per thread and kept; the time of day is the rest.
  // Zero before first use, as every thread-local of static duration, so
  // reached without a check that it was made.
  struct Day {
    uint32_t day;
    bool known;
    std::tm date;
  };
  constexpr uint32_t DAYS = 512;  // a power of two
  thread_local Day daysSeen[DAYS];
  Day& slot = daysSeen[days & (DAYS - 1)];
  if (!slot.known || slot.day != days) {
    slot.date = dateOfDay(days);
    slot.day = days;
    slot.known = true;
  }
  std::tm t = slot.date;
  t.tm_hour = static_cast<int>(rest / 3600u);
  t.tm_min = static_cast<int>((rest % 3600u) / 60u);
  t.tm_sec = static_cast<int>(rest % 60u);
  return t;
}

const std::tm& secondsToTime(CalendarSeconds s) {
  static std::tm shared;
  shared = secondsToTimeCopy(s);
  return shared;
}

CalendarSeconds currentSeconds(CalendarSeconds* out) {
  CalendarSeconds s;
  if (clockOverridden) {
    s = clockOverride;
  } else {
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    int64_t year = local.tm_year + 1900LL;
    int64_t days = daysBeforeYear(static_cast<int32_t>(year - 1970)) +
                   monthTable(year)[local.tm_mon] + local.tm_mday - 1;
    s = static_cast<uint32_t>(days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 +
                              local.tm_sec);
  }
  if (out != nullptr) *out = s;
  return s;
}

void setClockForTesting(bool overridden, CalendarSeconds now) {
  clockOverridden = overridden;
  clockOverride = now;
}

CalendarSeconds parseFtsDate(const char* text, std::tm& t) {
  std::memset(&t, 0, sizeof(t));
  if (std::strlen(text) != 19) return 0;
  // "Mon  3 Jun 96 00:24" (SEAdog) or "03 Jun 96  00:24:24" (FTS-0001).
  bool seadog =
      isAsciiLetter(text[0]) && isAsciiLetter(text[1]) && isAsciiLetter(text[2]) && text[3] == ' ';
  if (seadog) {
    t.tm_mday = twoDigits(text + 4, true);
    t.tm_mon = monthFromName(text + 7);
    t.tm_year = widenTwoDigitYear(twoDigits(text + 11, true));
    t.tm_hour = twoDigits(text + 14, true);
    t.tm_min = twoDigits(text + 17, true);
  } else {
    t.tm_mday = twoDigits(text, false);
    t.tm_mon = monthFromName(text + 3);
    t.tm_year = widenTwoDigitYear(twoDigits(text + 7, false));
    t.tm_hour = twoDigits(text + 11, false);
    t.tm_min = twoDigits(text + 14, false);
    t.tm_sec = twoDigits(text + 17, false);
  }
  return normalizeTime(t);
}

std::tm breakDownStoredSeconds(uint32_t seconds) {
  // The proleptic Gregorian calendar of gmtime, 2100 no leap year, worked
  // out here: the C library's gmtime takes a lock and looks at the time
  // zone on every call, which shows over a million stored messages.
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  uint32_t days = seconds / 86400u;
  uint32_t rest = seconds % 86400u;
  t.tm_hour = static_cast<int>(rest / 3600u);
  t.tm_min = static_cast<int>(rest / 60u % 60u);
  t.tm_sec = static_cast<int>(rest % 60u);
  t.tm_wday = static_cast<int>((days + 4u) % 7u);
  // Years counted from 1 March 2000, in eras of 400 years; days from
  // 1970-01-01 to 2000-03-01 are 11017.
  int64_t shifted = static_cast<int64_t>(days) - 11017;
  int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  int64_t dayOfEra = shifted - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  int64_t year = 2000 + era * 400 + yearOfEra + (monthFromMarch >= 10 ? 1 : 0);
  int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 2 : monthFromMarch - 10);
  t.tm_mday = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  t.tm_mon = month;
  t.tm_year = static_cast<int>(year - 1900);
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int DAYS_BEFORE_MONTH[12] = {0,   31,  59,  90,  120, 151,
                                                181, 212, 243, 273, 304, 334};
  t.tm_yday = DAYS_BEFORE_MONTH[month] + t.tm_mday - 1 + (leap && month >= 2 ? 1 : 0);
  return t;
}

void StoredTimeCalendar::learnDay(Day& slot, uint32_t day) {
  slot.date = breakDownStoredSeconds(day * 86400u);
  slot.day = day;
}

void formatAscTime(const std::tm& t, char* out) {
  static const char* const WEEKDAYS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* weekday = t.tm_wday >= 0 && t.tm_wday < 7 ? WEEKDAYS[t.tm_wday] : "???";
  const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? MONTHS[t.tm_mon] : "???";
  char text[96];
  std::snprintf(text, sizeof(text), "%.3s %.3s%3d %.2d:%.2d:%.2d %d", weekday, month, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
  std::size_t length = std::strlen(text);
  if (length > 24) length = 24;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

int32_t shortYear(int32_t yearsSince1900) {
  return yearsSince1900 >= 100 ? yearsSince1900 % 100 : yearsSince1900;
}

}  // namespace arvelt

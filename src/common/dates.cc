#include "common/dates.h"

#include <array>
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

// The month of each sum of a name's three character codes, from the
// lowest sum of a month's name on ("Dec", 268); -1 for none.
constexpr int MONTH_SUM_BASE = 268;
constexpr int MONTH_SUMS = 40;
constexpr auto MONTH_OF_SUM = [] {
  std::array<int8_t, MONTH_SUMS> months{};
  months.fill(-1);
  const int sums[12] = {281, 269, 288, 291, 295, 301, 299, 285, 296, 294, 307, 268};
  for (int month = 0; month < 12; ++month) months[sums[month] - MONTH_SUM_BASE] = month;
  return months;
}();

// The month a three-letter name stands for, told by the sum of its codes:
// a table, not a branch for each month, as every message's date has one.
// A name of no month means January.
int32_t monthFromName(const char* name) {
  int sum =
      static_cast<uint8_t>(name[0]) + static_cast<uint8_t>(name[1]) + static_cast<uint8_t>(name[2]);
  unsigned index = static_cast<unsigned>(sum - MONTH_SUM_BASE);
  int month = index < MONTH_SUMS ? MONTH_OF_SUM[index] : -1;
  return month < 0 ? 0 : month;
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

namespace {

// Whether |t| is a time in normal form that timeToSeconds takes:
// normalizeTime would leave its calendar fields as they are, add the
// weekday and the day of the year, and clear the rest.
bool isNormalTime(const std::tm& t) {
  if (t.tm_year < 70 || t.tm_year > 186 || t.tm_mon < 0 || t.tm_mon > 11) return false;
  if (t.tm_hour < 0 || t.tm_hour > 23 || t.tm_min < 0 || t.tm_min > 59) return false;
  if (t.tm_sec < 0 || t.tm_sec > 59 || t.tm_mday < 1) return false;
  const int32_t* table = monthTable(t.tm_year + 1900LL);
  return t.tm_mday <= table[t.tm_mon + 1] - table[t.tm_mon];
}

}  // namespace

CalendarSeconds normalizeTime(std::tm& t) {
  // Most times are in normal form already (every date a header stores):
  // their seconds and the two fields they lack are worked out without the
  // round trip through the seconds, to the same fields.
  if (isNormalTime(t)) {
    int32_t dayOfYear = monthTable(t.tm_year + 1900LL)[t.tm_mon] + t.tm_mday - 1;
    uint32_t days = static_cast<uint32_t>(daysBeforeYear(t.tm_year - 70) + dayOfYear);
    std::tm normal;
    std::memset(&normal, 0, sizeof(normal));
    normal.tm_year = t.tm_year;
    normal.tm_mon = t.tm_mon;
    normal.tm_mday = t.tm_mday;
    normal.tm_hour = t.tm_hour;
    normal.tm_min = t.tm_min;
    normal.tm_sec = t.tm_sec;
    normal.tm_wday = static_cast<int>((days + 4u) % 7u);
    normal.tm_yday = dayOfYear;
    t = normal;
    return days * 86400u + static_cast<uint32_t>(t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
  }
  if (t.tm_year < 0) return INVALID_SECONDS;
  CalendarSeconds s = timeToSeconds(t);
  if (s != INVALID_SECONDS) t = secondsToTimeCopy(s);
  return s;
}

namespace {

// The calendar fields of day |days| since 1970 at midnight, worked out
// without a loop or a table of days kept: every message's date comes
// through here, and a kept table is out of the cache by the next message,
// pushed out by its text. Days are counted from 1968-01-01, the start of
// a leap year: 1461 days make four years, the first of them leap, as the
// calendar takes every fourth year to be.
std::tm dateOfDay(uint32_t days) {
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  t.tm_wday = static_cast<int>((days + 4u) % 7u);
  uint32_t fromLeapYear = days + 731u;
  uint32_t cycle = fromLeapYear / 1461u;
  int32_t inCycle = static_cast<int32_t>(fromLeapYear % 1461u);
  // The leap year has 366 days: its last day still gives year 0.
  int32_t yearInCycle = (inCycle - 1) / 365;
  int32_t dayOfYear = inCycle - 365 * yearInCycle - (yearInCycle > 0 ? 1 : 0);
  const int32_t* table = yearInCycle == 0 ? LEAP_YEAR : ORDINARY_YEAR;
  // No month is longer than 32 days, none shorter than 28: the month is
  // the one this guess gives, or the next.
  int month = dayOfYear / 32;
  if (dayOfYear >= table[month + 1]) ++month;
  t.tm_mday = dayOfYear - table[month] + 1;
  t.tm_mon = month;
  t.tm_year = static_cast<int>(68 + 4 * cycle) + yearInCycle;
  t.tm_yday = dayOfYear;
  return t;
}

}  // namespace

std::tm secondsToTimeCopy(CalendarSeconds s) {
  uint32_t rest = s % 86400u;
  std::tm t = dateOfDay(s / 86400u);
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
  return parseFtsDate(text, std::strlen(text), t);
}

CalendarSeconds parseFtsDate(const char* text, std::size_t length, std::tm& t) {
  std::memset(&t, 0, sizeof(t));
  if (length != 19) return 0;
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
  // zone on every call, and it is asked for every stored time.
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  uint32_t days = seconds / 86400u;
  uint32_t rest = seconds % 86400u;
  // Before 1 March 2100 every fourth year is a leap year in this calendar
  // too: the program's own, in fewer steps.
  constexpr uint32_t MARCH_2100 = 47541;
  if (days < MARCH_2100) t = dateOfDay(days);
  t.tm_hour = static_cast<int>(rest / 3600u);
  t.tm_min = static_cast<int>(rest / 60u % 60u);
  t.tm_sec = static_cast<int>(rest % 60u);
  if (days < MARCH_2100) return t;
  t.tm_wday = static_cast<int>((days + 4u) % 7u);
  // Years counted from 1 March 1600, in eras of 400 years, in unsigned
  // 32-bit steps: days from 1600-03-01 to 1970-01-01 are 135080.
  uint32_t fromEra = days + 135080u;
  uint32_t era = fromEra / 146097u;
  uint32_t dayOfEra = fromEra - era * 146097u;
  uint32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460u + dayOfEra / 36524u - dayOfEra / 146096u) / 365u;
  uint32_t dayOfYear = dayOfEra - (365u * yearOfEra + yearOfEra / 4u - yearOfEra / 100u);
  uint32_t monthFromMarch = (5u * dayOfYear + 2u) / 153u;
  uint32_t year = 1600u + era * 400u + yearOfEra + (monthFromMarch >= 10u ? 1u : 0u);
  int month = static_cast<int>(monthFromMarch < 10u ? monthFromMarch + 2u : monthFromMarch - 10u);
  t.tm_mday = static_cast<int>(dayOfYear - (153u * monthFromMarch + 2u) / 5u + 1u);
  t.tm_mon = month;
  t.tm_year = static_cast<int>(year) - 1900;
  bool leap = (year % 4u == 0 && year % 100u != 0) || year % 400u == 0;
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

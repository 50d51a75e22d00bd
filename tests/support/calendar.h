#ifndef ARVELT_TESTS_SUPPORT_CALENDAR_H_
#define ARVELT_TESTS_SUPPORT_CALENDAR_H_

// Broken-down times for tests, written as a calendar date and time of day.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace arvelt::testing {

// The fields as given (month 1-12, full year), not normalised; the
// weekday and day of year stay 0.
inline std::tm brokenDownTime(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0) {
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// Every field of |t| in one line, "YYYY-MM-DD HH:MM:SS wday W yday D
// isdst I" (the year and month as the calendar has them), so that a test
// compares a broken-down time in one expectation and a failure shows all of
// it.
inline std::string timeFields(const std::tm& t) {
  char text[128];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d wday %d yday %d isdst %d",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday,
                t.tm_yday, t.tm_isdst);
  return text;
}

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_CALENDAR_H_

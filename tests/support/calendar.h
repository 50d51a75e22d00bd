#ifndef ARVELT_TESTS_SUPPORT_CALENDAR_H_
#define ARVELT_TESTS_SUPPORT_CALENDAR_H_

// Broken-down times for tests, written as a calendar date and time of day.

#include <cstring>
#include <ctime>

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

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_CALENDAR_H_

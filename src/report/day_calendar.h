#ifndef ARVELT_REPORT_DAY_CALENDAR_H_
#define ARVELT_REPORT_DAY_CALENDAR_H_

// The listed days laid on a calendar from the oldest to the newest, and
// the messages of each month, for the web page's chart of a long period:
// worked out once from the days list, so that the chart and its table of
// months show the same figures.

#include <cstdint>
#include <vector>

#include "stats/sorted_list.h"
#include "stats/statistics.h"

namespace arvelt {

// A listed day and its place: the days since the oldest listed day.
struct CalendarDay {
  uint32_t index;
  int32_t count;
};

// A month of the period: its first day's place (0 for the month of the
// oldest day, whose first day may come before it), and the messages and
// the listed days in it.
struct CalendarMonth {
  int32_t year;   // 2024
  int32_t month;  // 1 to 12
  uint32_t firstIndex;
  int64_t messages;
  int32_t days;
};

struct DayCalendar {
  std::vector<CalendarDay> days;  // oldest first, places rising
  std::vector<CalendarMonth> months;
  uint32_t span = 0;  // the last day's place + 1
};

// Lays out |days| (the newest first, as listed). A day whose date cannot
// be converted, or that does not come after the one before it, takes the
// next place, so that every day has one; the months are those of the
// oldest and newest days and every month between.
DayCalendar dayCalendar(const SortedList<DayStat>& days);

}  // namespace arvelt

#endif  // ARVELT_REPORT_DAY_CALENDAR_H_

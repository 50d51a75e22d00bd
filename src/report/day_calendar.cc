/*
 * Gives each listed day a place counted from the oldest day, builds the months of the period and
 * then adds the days to their months. The order matters: the places must be known and rising
 * before the last step, which walks days and months side by side.
 */
#include "report/day_calendar.h"

#include <algorithm>
#include <ctime>

#include "common/dates.h"
#include "report/report_figures.h"

namespace arvelt {

DayCalendar dayCalendar(const SortedList<DayStat>& days) {
  DayCalendar calendar;
  if (days.count() == 0) return calendar;
  const DayStat* oldest = days.back();
  CalendarSeconds start = dayStart(*oldest);
  std::tm first = oldest->date;
  std::tm last = first;
  for (std::size_t i = static_cast<std::size_t>(days.count()); i-- > 0;) {
    const DayStat* day = days.at(i);
    CalendarSeconds seconds = dayStart(*day);
    // The lowest place still free. Days on 1, 2 and 5 March get 0, 1 and 4, a span of 5; a second
    // entry for 1 March would get 1 rather than share 0.
    uint32_t index = calendar.days.empty() ? 0 : calendar.days.back().index + 1;
    // Requiring seconds >= start keeps the difference from going below zero, which the unsigned
    // place could not hold.
    if (seconds != INVALID_SECONDS && start != INVALID_SECONDS && seconds >= start) {
      uint32_t place = (seconds - start) / DAY_SECONDS;
      if (place > index) index = place;
    }
    calendar.days.push_back({index, day->count});
    last = day->date;
  }
  calendar.span = calendar.days.back().index + 1;

  // Every month from the oldest day's to the newest day's, in order; a
  // date past the range of the calendar ends the list.
  int32_t year = first.tm_year + 1900;
  int32_t month = first.tm_mon + 1;
  // Months are counted as year * 12 plus a month from 0, so that a year's end needs no special
  // case: December 2023 is 24287, January 2024 is 24288.
  int64_t lastMonth = (last.tm_year + 1900LL) * 12 + last.tm_mon;
  for (int64_t at = std::max<int64_t>(0, year * 12LL + month - 1);
       at <= lastMonth && calendar.months.size() < 2000; ++at) {
    std::tm monthStart{};
    monthStart.tm_year = static_cast<int>(at / 12 - 1900);
    monthStart.tm_mon = static_cast<int>(at % 12);
    monthStart.tm_mday = 1;
    CalendarSeconds seconds = timeToSeconds(monthStart);
    uint32_t index = 0;
    // With the oldest day on 20 January, January keeps 0 and February gets 12.
    if (seconds != INVALID_SECONDS && start != INVALID_SECONDS && seconds > start) {
      index = (seconds - start) / DAY_SECONDS;
    }
    calendar.months.push_back(
        {static_cast<int32_t>(at / 12), static_cast<int32_t>(at % 12 + 1), index, 0, 0});
  }
  // Each day into its month: the last month whose first day is not after
  // it.
  size_t m = 0;
  for (const CalendarDay& day : calendar.days) {
    while (m + 1 < calendar.months.size() && calendar.months[m + 1].firstIndex <= day.index) ++m;
    if (calendar.months.empty()) break;
    calendar.months[m].messages += day.count;
    calendar.months[m].days += 1;
  }
  return calendar;
}

}  // namespace arvelt

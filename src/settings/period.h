#ifndef ARVELT_SETTINGS_PERIOD_H_
#define ARVELT_SETTINGS_PERIOD_H_

// The period syntax of the m option: months, ranges of months, days,
// ranges of days and ranges of full dates, turned into two bounds.

#include <ctime>

#include "common/dates.h"

namespace arvelt {

// Parses |text| (the token without its option letter). On success stores
// the first second of the first day and the last second of the last day.
// Returns false, storing nothing, for a text that fits no form, a date that
// does not exist or a bound that cannot be converted.
bool parsePeriod(const char* text, CalendarSeconds& start, CalendarSeconds& end);

// True when tm_mday, tm_mon and tm_year survive normalizeTime unchanged.
bool isValidDate(const std::tm& t);

// 31, 30, 29 or 28 for |month| (0-11) of |year| (years since 1900).
int daysInMonth(int month, int year);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_PERIOD_H_

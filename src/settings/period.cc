#include "settings/period.h"

#include <cstdint>
#include <cstring>

#include "common/dates.h"
#include "settings/decimal.h"

namespace arvelt {

namespace {

// No day, month or year of a real period has more than nine digits; longer
// numbers are held there, so that later arithmetic on the fields (month
// minus one, the month carry into the year) cannot overflow.
constexpr int32_t NUMBER_LIMIT = 999999999;

// Reads the numbers and separators of a period text from left to right.
class PeriodCursor {
 public:
  explicit PeriodCursor(const char* text) : position_(text) {}

  // The next number as strtol reads it; 0, not moving, where no digits stand.
  int32_t number() { return readDecimal(position_, &position_, NUMBER_LIMIT); }
  // The character at the reading position ('\0' at the end of the text).
  char peek() const { return *position_; }
  // Steps over |separator| when it stands at the reading position.
  bool take(char separator) {
    if (*position_ != separator) return false;
    ++position_;
    return true;
  }
  bool atEnd() const { return *position_ == '\0'; }

 private:
  const char* position_;
};

// A year of a full date: 0 to 69 mean 2000 to 2069, 70 to 186 are counted
// from 1900, 1970 to 2086 are written in full; other values are left as
// they are and fail later as dates that cannot be converted.
int32_t yearSince1900(int32_t year) {
  if (year >= 0 && year <= 69) return year + 100;
  if (year >= 1970 && year <= 2086) return year - 1900;
  return year;
}

void setMonthRange(std::tm& start, std::tm& end) {
  start.tm_mday = 1;
  end.tm_mday = daysInMonth(end.tm_mon, end.tm_year);
}

// N or -1: one month of the current year, or the month before the current one.
void readOneMonth(int32_t n, std::tm& start, std::tm& end) {
  if (n == -1) {
    if (start.tm_mon == 0) {
      start.tm_mon = end.tm_mon = 11;
      start.tm_year = end.tm_year = start.tm_year - 1;
    } else {
      start.tm_mon = end.tm_mon = start.tm_mon - 1;
    }
  } else {
    start.tm_mon = end.tm_mon = n - 1;
  }
  setMonthRange(start, end);
}

// M1-M2: a range of months of the current year.
bool readMonthRange(const char* text, std::tm& start, std::tm& end) {
  PeriodCursor cursor(text);
  start.tm_mon = cursor.number() - 1;
  cursor.take('-');
  end.tm_mon = cursor.number() - 1;
  if (!cursor.atEnd()) return false;
  setMonthRange(start, end);
  return true;
}

// D.M or D1.M1-D2.M2: one day or a range of days of the current year.
bool readDayRange(const char* text, std::tm& start, std::tm& end) {
  PeriodCursor cursor(text);
  start.tm_mday = cursor.number();
  cursor.take('.');
  start.tm_mon = cursor.number() - 1;
  if (cursor.atEnd()) {
    end.tm_mday = start.tm_mday;
    end.tm_mon = start.tm_mon;
    return true;
  }
  cursor.take('-');
  end.tm_mday = cursor.number();
  if (!cursor.take('.')) return false;
  end.tm_mon = cursor.number() - 1;
  return cursor.atEnd();
}

// D1.M1.Y1-D2.M2.Y2: a range of full dates.
bool readDateRange(const char* text, std::tm& start, std::tm& end) {
  PeriodCursor cursor(text);
  start.tm_mday = cursor.number();
  cursor.take('.');
  start.tm_mon = cursor.number() - 1;
  cursor.take('.');
  start.tm_year = yearSince1900(cursor.number());
  if (!cursor.take('-')) return false;
  end.tm_mday = cursor.number();
  if (!cursor.take('.')) return false;
  end.tm_mon = cursor.number() - 1;
  if (!cursor.take('.')) return false;
  end.tm_year = yearSince1900(cursor.number());
  return cursor.atEnd();
}

// Fills |start| and |end| from |text|, over today's date; false when the
// text fits no form.
bool readPeriod(const char* text, std::tm& start, std::tm& end) {
  PeriodCursor cursor(text);
  int32_t first = cursor.number();
  if (cursor.atEnd()) {
    readOneMonth(first, start, end);
    return true;
  }
  if (cursor.peek() == '-') return readMonthRange(text, start, end);
  if (!cursor.take('.')) return false;
  cursor.number();
  if (cursor.atEnd() || cursor.peek() == '-') return readDayRange(text, start, end);
  if (cursor.peek() == '.') return readDateRange(text, start, end);
  return false;
}

}  // namespace

bool isValidDate(const std::tm& t) {
  std::tm copy = t;
  normalizeTime(copy);
  return copy.tm_mday == t.tm_mday && copy.tm_mon == t.tm_mon && copy.tm_year == t.tm_year;
}

int daysInMonth(int month, int year) {
  for (int day = 31; day >= 29; --day) {
    std::tm t;
    std::memset(&t, 0, sizeof(t));
    t.tm_mday = day;
    t.tm_mon = month;
    t.tm_year = year;
    if (isValidDate(t)) return day;
  }
  return 28;
}

bool parsePeriod(const char* text, CalendarSeconds& start, CalendarSeconds& end) {
  std::tm first = secondsToTime(currentSeconds());
  std::tm last = first;
  first.tm_hour = first.tm_min = first.tm_sec = 0;
  last.tm_hour = 23;
  last.tm_min = last.tm_sec = 59;
  if (!readPeriod(text, first, last)) return false;
  if (!isValidDate(first) || !isValidDate(last)) return false;
  // A bound after 2086 or in a negative year keeps its fields through the
  // validity test but has no seconds; such a period would match nothing.
  CalendarSeconds firstSeconds = normalizeTime(first);
  CalendarSeconds lastSeconds = normalizeTime(last);
  if (firstSeconds == INVALID_SECONDS || lastSeconds == INVALID_SECONDS) return false;
  start = firstSeconds;
  end = lastSeconds;
  return true;
}

}  // namespace arvelt

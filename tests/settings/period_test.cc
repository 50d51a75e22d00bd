// The period syntax of the m option, with today's date fixed.

#include "settings/period.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/dates.h"

namespace arvelt {
namespace {

// Checks how parsePeriod turns a text into a first and a last second, and how daysInMonth and
// isValidDate judge dates. Cases pair a text with the expected bounds as a string: expectAll sends
// the text through period, which formats both bounds with describe or returns "rejected". The
// fixture pins the clock to 15 March 1996 before a test and releases it afterwards, because months
// and dates without a year depend on today.
CalendarSeconds secondsOf(int year, int month, int day, int hour = 0) {
  std::tm t = {};
  // std::tm counts years from 1900 and months from 0, so March 1996 goes in as 96 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  return timeToSeconds(t);
}

std::string describe(CalendarSeconds s) {
  std::tm t = secondsToTimeCopy(s);
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// "start - end" of the period, or "rejected". A rejected text must leave
// the caller's values alone.
std::string period(const char* text) {
  // The marker 7 is seven seconds past midnight, neither the first nor the last second of a day,
  // so a bound written by a rejected parse shows up.
  CalendarSeconds start = 7;
  CalendarSeconds end = 7;
  if (!parsePeriod(text, start, end)) {
    if (start != 7 || end != 7) return "rejected, but changed the bounds";
    return "rejected";
  }
  return describe(start) + " - " + describe(end);
}

struct PeriodCase {
  const char* text;
  const char* expected;
};

class PeriodTest : public ::testing::Test {
 protected:
  // The time of day of "today" must not leak into the bounds.
  void setToday(int year, int month, int day) {
    // Puts the clock at 13:25:47, so a bound that kept today's time would differ from 00:00:00 or
    // 23:59:59.
    setClockForTesting(true, secondsOf(year, month, day, 13) + 25 * 60 + 47);
  }
  void SetUp() override { setToday(1996, 3, 15); }
  // The clock setting outlives the fixture object; left in place, it would pin the date for later
  // tests too.
  void TearDown() override { setClockForTesting(false, 0); }

  void expectAll(const PeriodCase* begin, const PeriodCase* end) {
    for (const PeriodCase* c = begin; c != end; ++c) {
      // The m only labels the failure message; parsePeriod gets the text without the option
      // letter.
      SCOPED_TRACE(std::string("m") + c->text);
      EXPECT_EQ(c->expected, period(c->text));
    }
  }
};

// A lone number is a month, a number with a dot is a day and month, and both take the current
// year. The end may lie before the start: 11-2 gives November to February of the same year, 1996.
TEST_F(PeriodTest, AcceptedForms) {
  const PeriodCase cases[] = {
      {"10", "1996-10-01 00:00:00 - 1996-10-31 23:59:59"},
      {"2", "1996-02-01 00:00:00 - 1996-02-29 23:59:59"},
      {"4", "1996-04-01 00:00:00 - 1996-04-30 23:59:59"},
      {"+12", "1996-12-01 00:00:00 - 1996-12-31 23:59:59"},
      {"-1", "1996-02-01 00:00:00 - 1996-02-29 23:59:59"},
      {"1-3", "1996-01-01 00:00:00 - 1996-03-31 23:59:59"},
      {"11-2", "1996-11-01 00:00:00 - 1996-02-29 23:59:59"},
      {"14.3", "1996-03-14 00:00:00 - 1996-03-14 23:59:59"},
      {"1.3-14.3", "1996-03-01 00:00:00 - 1996-03-14 23:59:59"},
      {"20.3-1.3", "1996-03-20 00:00:00 - 1996-03-01 23:59:59"},
      {"29.2", "1996-02-29 00:00:00 - 1996-02-29 23:59:59"},
      {"1.1.95-31.12.95", "1995-01-01 00:00:00 - 1995-12-31 23:59:59"},
      {"1.1.100-31.12.100", "2000-01-01 00:00:00 - 2000-12-31 23:59:59"},
      {"28.2.1995-1.3.1996", "1995-02-28 00:00:00 - 1996-03-01 23:59:59"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// Two-digit years below 70 are this century's; a full year from 1970 to
// 2086 is taken as written.
TEST_F(PeriodTest, YearsOfFullDates) {
  // Three-digit years count from 1900, so 186 is 2086, the last year accepted, and 187 is turned
  // down.
  const PeriodCase cases[] = {
      {"1.1.2024-31.12.2024", "2024-01-01 00:00:00 - 2024-12-31 23:59:59"},
      {"1.1.24-31.12.24", "2024-01-01 00:00:00 - 2024-12-31 23:59:59"},
      {"1.1.0-1.1.69", "2000-01-01 00:00:00 - 2069-01-01 23:59:59"},
      {"1.1.70-1.1.1970", "1970-01-01 00:00:00 - 1970-01-01 23:59:59"},
      {"31.12.186-31.12.2086", "2086-12-31 00:00:00 - 2086-12-31 23:59:59"},
      {"29.2.2024-29.2.24", "2024-02-29 00:00:00 - 2024-02-29 23:59:59"},
      // Years that no calendar second can hold.
      {"1.1.187-1.1.187", "rejected"},
      {"1.1.2087-1.1.2087", "rejected"},
      {"1.1.1969-1.1.1970", "rejected"},
      {"1.1.1900-1.1.1970", "rejected"},
      {"1.1.96-1.1.-1", "rejected"},
      {"1.1.-5-1.1.96", "rejected"},
      {"1.1.99999999999-1.1.99999999999", "rejected"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// A full date needs a full date on the other side, so 1.3.96 alone and 1.1.95-31.12 both fail. The
// minus form stops at -1, and text left over after a complete period rejects the whole.
TEST_F(PeriodTest, RejectedTexts) {
  const PeriodCase cases[] = {
      {"", "rejected"},
      {"0", "rejected"},
      {"13", "rejected"},
      {"-2", "rejected"},
      {"31.4", "rejected"},
      {"0.3", "rejected"},
      {"1.0", "rejected"},
      {"29.2.95-1.3.95", "rejected"},
      {"1.3.96", "rejected"},
      {"1.3-14", "rejected"},
      {"1.3-14.3x", "rejected"},
      {"1.3x", "rejected"},
      {"1.", "rejected"},
      {"1-3x", "rejected"},
      {"1-", "rejected"},
      {"1-x", "rejected"},
      {"0-3", "rejected"},
      {"3-13", "rejected"},
      {"x", "rejected"},
      {"3x", "rejected"},
      {"1.1.95x1.1.96", "rejected"},
      {"1.1.95-31.12", "rejected"},
      {"1.1.95-31.12.95x", "rejected"},
      {"1.1.95-31-12.95", "rejected"},
      {"99999999999999999999", "rejected"},
      {"-99999999999999999999", "rejected"},
      {"99999999999.3", "rejected"},
      {"1.-99999999999", "rejected"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// In January the previous month is December of the year before. From 31 March the result must be
// February's 28 days, without carrying day 31 into a month that lacks it.
TEST_F(PeriodTest, PreviousMonthAcrossTheYear) {
  setToday(1996, 2, 15);
  EXPECT_EQ("1996-01-01 00:00:00 - 1996-01-31 23:59:59", period("-1"));
  setToday(1996, 1, 15);
  EXPECT_EQ("1995-12-01 00:00:00 - 1995-12-31 23:59:59", period("-1"));
  setToday(1995, 3, 31);
  EXPECT_EQ("1995-02-01 00:00:00 - 1995-02-28 23:59:59", period("-1"));
  // The same text is accepted with the clock in 1996, but here it takes the year 1995, which has
  // no 29 February.
  EXPECT_EQ("rejected", period("29.2"));
}

// Months count from 0 and years from 1900: {1, 100, 29} is February 2000, a leap year because 2000
// divides by 400.
TEST(PeriodDatesTest, ValidDatesAndMonthLengths) {
  struct Case {
    int month, year, days;
  } months[] = {{0, 96, 31}, {1, 96, 29}, {1, 95, 28}, {1, 100, 29}, {3, 96, 30}, {11, 95, 31}};
  for (const Case& c : months) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    EXPECT_EQ(c.days, daysInMonth(c.month, c.year));
  }
  std::tm t = {};
  t.tm_year = 96;
  t.tm_mon = 3;
  t.tm_mday = 30;
  EXPECT_TRUE(isValidDate(t));
  t.tm_mday = 31;
  EXPECT_FALSE(isValidDate(t));
  t.tm_mday = 0;
  EXPECT_FALSE(isValidDate(t));
  t.tm_mday = 1;
  t.tm_mon = 12;
  EXPECT_FALSE(isValidDate(t));
}

}  // namespace
}  // namespace arvelt

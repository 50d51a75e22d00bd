// Calendar seconds, normalisation and FTS-0001 date texts.

#include "common/dates.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/calendar.h"

namespace arvelt {
namespace {

std::tm makeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return testing::brokenDownTime(year, month, day, hour, minute, second);
}

TEST(DatesTest, TimeToSecondsAtTheEdgesOfTheRange) {
  struct Case {
    const char* name;
    std::tm time;
    CalendarSeconds expected;
  } cases[] = {
      {"epoch", makeTime(1970, 1, 1), 0},
      {"june 1996", makeTime(1996, 6, 3, 0, 24, 24), 833761464},
      {"last second", makeTime(2086, 12, 31, 23, 59, 59), 3692217599u},
      {"2087", makeTime(2087, 1, 1), INVALID_SECONDS},
      {"before 1970", makeTime(1969, 12, 31, 23, 59, 59), INVALID_SECONDS},
      {"two-digit year 00 read literally", makeTime(1900, 5, 1), INVALID_SECONDS},
      {"mday beyond 24800", makeTime(1990, 1, 24801), INVALID_SECONDS},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, timeToSeconds(c.time));
  }
}

TEST(DatesTest, NegativeMonthAfterCarryIsInvalidNotAnOverrun) {
  std::tm t = makeTime(1996, 0, 10);  // a stored month "00"
  EXPECT_EQ(INVALID_SECONDS, timeToSeconds(t));
  std::tm u = makeTime(1996, 1, 1);
  u.tm_mon = -13;
  EXPECT_EQ(INVALID_SECONDS, normalizeTime(u));
}

TEST(DatesTest, NormalizeCarriesOverflowingFields) {
  std::tm feb31 = makeTime(1996, 2, 31);
  EXPECT_EQ(825724800u, normalizeTime(feb31));
  EXPECT_EQ(2, feb31.tm_mday);
  EXPECT_EQ(2, feb31.tm_mon);

  std::tm march0 = makeTime(1996, 3, 0);
  EXPECT_EQ(825552000u, normalizeTime(march0));
  EXPECT_EQ(29, march0.tm_mday);
  EXPECT_EQ(1, march0.tm_mon);

  std::tm month12 = makeTime(2085, 13, 1);
  EXPECT_EQ(3660681600u, normalizeTime(month12));
  EXPECT_EQ(186, month12.tm_year);
  EXPECT_EQ(0, month12.tm_mon);

  std::tm hour25 = makeTime(1996, 6, 3, 25);
  normalizeTime(hour25);
  EXPECT_EQ(4, hour25.tm_mday);
  EXPECT_EQ(1, hour25.tm_hour);
}

TEST(DatesTest, NormalizeTimeOfATimeInNormalFormIsTheRoundTripThroughItsSeconds) {
  // Every day the calendar holds, at the edges of the day, and fields just
  // out of range: normalizeTime gives the fields and the seconds of the
  // round trip through timeToSeconds and secondsToTimeCopy, whether it
  // takes that trip or works them out at once. Fields a base leaves
  // behind (daylight flag, weekday) do not survive it.
  int days = 0;
  for (int year = 70; year <= 187; ++year) {
    for (int month = 0; month < 12; ++month) {
      for (int day = 0; day <= 32; ++day) {
        for (auto [hour, minute, second] :
             {std::array<int, 3>{0, 0, 0}, {23, 59, 59}, {12, 30, 60}, {24, 0, 0}, {-1, 0, 0}}) {
          std::tm t;
          std::memset(&t, 0, sizeof(t));
          t.tm_year = year;
          t.tm_mon = month;
          t.tm_mday = day;
          t.tm_hour = hour;
          t.tm_min = minute;
          t.tm_sec = second;
          t.tm_isdst = 1;
          t.tm_wday = 9;
          std::tm trip = t;
          CalendarSeconds expected = timeToSeconds(trip);
          if (expected != INVALID_SECONDS) trip = secondsToTimeCopy(expected);
          std::tm normal = t;
          ASSERT_EQ(expected, normalizeTime(normal)) << year << " " << month << " " << day;
          if (expected == INVALID_SECONDS) continue;
          ASSERT_EQ(0, std::memcmp(&trip, &normal, sizeof(trip)))
              << year << " " << month << " " << day << " " << hour;
          ++days;
        }
      }
    }
  }
  EXPECT_GT(days, 42000);
}

TEST(DatesTest, SecondsToTimeFillsWeekdayAndDayOfYear) {
  const std::tm& epoch = secondsToTime(0);
  EXPECT_EQ(4, epoch.tm_wday);
  EXPECT_EQ(0, epoch.tm_yday);
  EXPECT_EQ(70, epoch.tm_year);
  EXPECT_EQ(1, epoch.tm_mday);

  std::tm june = secondsToTimeCopy(833760000);
  EXPECT_EQ(1, june.tm_wday);
  EXPECT_EQ(154, june.tm_yday);
  EXPECT_EQ(3, june.tm_mday);
  EXPECT_EQ(5, june.tm_mon);
  EXPECT_EQ(96, june.tm_year);

  // Every value converts back, the last day of a leap year included.
  std::tm dec31 = makeTime(1996, 12, 31, 23, 59, 59);
  std::tm back = secondsToTimeCopy(timeToSeconds(dec31));
  EXPECT_EQ(31, back.tm_mday);
  EXPECT_EQ(11, back.tm_mon);
  EXPECT_EQ(365, back.tm_yday);
  std::tm top = secondsToTimeCopy(INVALID_SECONDS);
  EXPECT_GE(top.tm_mon, 0);
  EXPECT_LE(top.tm_mon, 11);
}

TEST(DatesTest, ParseFtsDate) {
  struct Case {
    const char* text;
    CalendarSeconds result;
    int mday, mon, year, hour, min, sec, wday;
  } cases[] = {
      {"03 Jun 96  00:24:24", 833761464, 3, 5, 96, 0, 24, 24, 1},
      // Years below 70 are this century's.
      {"15 Mar 24  12:00:00", 1710504000, 15, 2, 124, 12, 0, 0, 5},
      // Unknown or wrongly capitalised month names mean January.
      {"03 JUN 96  00:24:24", 820628664, 3, 0, 96, 0, 24, 24, 3},
      // The SEAdog form: weekday first, blank for a leading zero, no seconds.
      {"Mon  3 Jun 96 00:24", 833761440, 3, 5, 96, 0, 24, 0, 1},
      {"Tue 12 Mar 24 09:05", 1710234300, 12, 2, 124, 9, 5, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::tm t;
    EXPECT_EQ(c.result, parseFtsDate(c.text, t));
    EXPECT_EQ(c.mday, t.tm_mday);
    EXPECT_EQ(c.mon, t.tm_mon);
    EXPECT_EQ(c.year, t.tm_year);
    EXPECT_EQ(c.hour, t.tm_hour);
    EXPECT_EQ(c.min, t.tm_min);
    EXPECT_EQ(c.sec, t.tm_sec);
    EXPECT_EQ(c.wday, t.tm_wday);
  }
}

TEST(DatesTest, ParseFtsDateIsNormalizeTimeOfTheFieldsItReads) {
  // Days past their month's end, hours, minutes and seconds just out of
  // range and years at the edges: the fields of the text, normalised.
  static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int day = 0; day < 34; ++day) {
    for (int month = 0; month < 12; ++month) {
      for (int year : {69, 70, 96, 0, 24, 86, 87, 99}) {
        for (int hour : {0, 23, 24, 99}) {
          for (int minute : {0, 59, 60}) {
            for (int second : {0, 59, 60}) {
              char text[32];
              std::snprintf(text, sizeof(text), "%02d %s %02d  %02d:%02d:%02d", day, MONTHS[month],
                            year, hour, minute, second);
              std::tm expected;
              std::memset(&expected, 0, sizeof(expected));
              expected.tm_mday = day;
              expected.tm_mon = month;
              expected.tm_year = year < 70 ? year + 100 : year;
              expected.tm_hour = hour;
              expected.tm_min = minute;
              expected.tm_sec = second;
              CalendarSeconds seconds = normalizeTime(expected);
              std::tm t;
              ASSERT_EQ(seconds, parseFtsDate(text, t)) << text;
              ASSERT_EQ(0, std::memcmp(&expected, &t, sizeof(t))) << text;
            }
          }
        }
      }
    }
  }
}

TEST(DatesTest, ParseFtsDateOfWrongLengthClearsTheRecord) {
  for (const char* text : {"03 Jun 96  00:24:2", "03 Jun 96  00:24:245", ""}) {
    SCOPED_TRACE(text);
    std::tm t = makeTime(1999, 1, 1, 1, 1, 1);
    EXPECT_EQ(0u, parseFtsDate(text, t));
    EXPECT_EQ(0, t.tm_mday);
    EXPECT_EQ(0, t.tm_year);
    EXPECT_EQ(0, t.tm_min);
  }
}

TEST(DatesTest, HourBucketRoundsToTheNearestHour) {
  struct Case {
    int hour, minute, bucket;
  } cases[] = {{0, 0, 0},   {10, 29, 10}, {10, 30, 11},  {23, 29, 23},
               {23, 30, 0}, {23, 45, 0},  {-16, -16, 9}, {99, 99, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute);
    std::tm t = makeTime(1996, 1, 1, c.hour, c.minute);
    EXPECT_EQ(c.bucket, hourBucket(t));
  }
}

TEST(DatesTest, SecondsToTimeOfEveryDay) {
  // Every day up to 2100, with a time of day of its own, is the C
  // library's (which agrees with the calendar before 2100).
  constexpr uint32_t MARCH_2100 = 47541;  // gmtime's 1 March 2100
  for (uint32_t day = 0; day < MARCH_2100; ++day) {
    CalendarSeconds s = day * 86400u + (day * 7919u) % 86400u;
    std::time_t asTime = static_cast<std::time_t>(s);
    std::tm expected;
    ASSERT_NE(nullptr, gmtime_r(&asTime, &expected));
    ASSERT_EQ(testing::timeFields(expected), testing::timeFields(secondsToTimeCopy(s))) << s;
  }
  // The calendar's 2100 is a leap year, so that the last second it can
  // hold falls on 6 February 2106, a day before the C library's date.
  EXPECT_EQ("2100-02-29 00:00:00 wday 1 yday 59 isdst 0",
            testing::timeFields(secondsToTimeCopy(MARCH_2100 * 86400u)));
  EXPECT_EQ("2100-12-31 00:00:00 wday 6 yday 365 isdst 0",
            testing::timeFields(secondsToTimeCopy((MARCH_2100 + 306) * 86400u)));
  EXPECT_EQ("2106-02-06 06:28:14 wday 0 yday 36 isdst 0",
            testing::timeFields(secondsToTimeCopy(0xFFFFFFFEu)));
}

TEST(DatesTest, HourBucketOfEveryTimeOfDayAndTheFieldsJustOutside) {
  // The nearest hour from the minutes of the day, wrapping past midnight,
  // for the usual times and for fields a damaged header gives (their
  // quotient cut toward zero, as it has always been).
  for (int hour = -2; hour < 27; ++hour) {
    for (int minute = -2; minute < 63; ++minute) {
      std::tm t = makeTime(1996, 1, 1, hour, minute);
      int minutes = hour * 60 + minute + 30;
      int expected = (minutes / 60 % 24 + 24) % 24;
      ASSERT_EQ(expected, hourBucket(t)) << hour << ":" << minute;
    }
  }
}

TEST(DatesTest, MidnightSecondsIsTimeToSecondsOfTheDayAtMidnight) {
  // Years, months and days in range and just outside, the time of day and
  // the other fields left as they were.
  for (int year : {-1, 0, 69, 70, 71, 99, 100, 124, 186, 187}) {
    for (int month : {-13, -1, 0, 1, 11, 12, 25}) {
      for (int day : {-400, -1, 0, 1, 28, 29, 30, 31, 32, 400}) {
        std::tm t = makeTime(1996, 1, 1, 13, 47, 59);
        t.tm_year = year;
        t.tm_mon = month;
        t.tm_mday = day;
        std::tm before = t;
        std::tm midnight = t;
        midnight.tm_hour = 0;
        midnight.tm_min = 0;
        midnight.tm_sec = 0;
        ASSERT_EQ(timeToSeconds(midnight), midnightSeconds(t))
            << year << " " << month << " " << day;
        ASSERT_EQ(0, std::memcmp(&before, &t, sizeof(t)));
      }
    }
  }
}

TEST(DatesTest, ShortYearKeepsTwoDigitsFrom2000On) {
  struct Case {
    int32_t yearsSince1900, shown;
  } cases[] = {{0, 0},    {70, 70}, {99, 99},   {100, 0},        {101, 1}, {124, 24},   {186, 86},
               {199, 99}, {200, 0}, {1123, 23}, {INT32_MAX, 47}, {-1, -1}, {-100, -100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yearsSince1900);
    EXPECT_EQ(c.shown, shortYear(c.yearsSince1900));
  }
}

TEST(DatesTest, StoredSecondsAndAscTime) {
  std::tm epoch = breakDownStoredSeconds(0);
  EXPECT_EQ(4, epoch.tm_wday);
  EXPECT_EQ(70, epoch.tm_year);
  char text[25];
  formatAscTime(secondsToTimeCopy(825638400), text);
  EXPECT_STREQ("Fri Mar  1 00:00:00 1996", text);
}

// The calendar gives what breakDownStoredSeconds gives, byte for byte,
// also where days that share a place in its table come in turn, and at
// both ends of the stored range.
TEST(DatesTest, StoredTimeCalendarIsBreakDownStoredSeconds) {
  StoredTimeCalendar calendar;
  std::vector<uint32_t> times = {0, 86399, 86400, 4294967295u, 4294967295u - 86399, 0};
  uint32_t seconds = 987654321u;
  for (int i = 0; i < 5000; ++i) {
    seconds = seconds * 1664525u + 1013904223u;
    // Days 512 apart share a place; seconds within and across them.
    times.push_back(800000000u + (seconds % 4u) * 512u * 86400u + seconds % 86400u);
    times.push_back(seconds);
  }
  for (uint32_t time : times) {
    std::tm expected = breakDownStoredSeconds(time);
    std::tm got;
    calendar.breakDownInto(time, got);
    ASSERT_EQ(0, std::memcmp(&expected, &got, sizeof(got))) << time;
  }
}

}  // namespace
}  // namespace arvelt

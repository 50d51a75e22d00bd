// Stored seconds (JAM and stat data file times) break down as the C
// library's gmtime does, over the whole unsigned 32-bit range: the first
// and last second of every day, and every 3599th second.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "common/dates.h"

namespace arvelt {
namespace {

TEST(StoredSecondsTest, BreakDownAsGmtimeDoes) {
  int mismatches = 0;
  auto check = [&](uint32_t seconds) {
    std::time_t value = seconds;
    std::tm expected;
    gmtime_r(&value, &expected);
    std::tm t = breakDownStoredSeconds(seconds);
    bool same = t.tm_sec == expected.tm_sec && t.tm_min == expected.tm_min &&
                t.tm_hour == expected.tm_hour && t.tm_mday == expected.tm_mday &&
                t.tm_mon == expected.tm_mon && t.tm_year == expected.tm_year &&
                t.tm_wday == expected.tm_wday && t.tm_yday == expected.tm_yday && t.tm_isdst == 0;
    if (!same && ++mismatches <= 5) ADD_FAILURE() << "seconds " << seconds;
  };
  for (uint64_t day = 0; day * 86400 <= UINT32_MAX; ++day) {
    check(static_cast<uint32_t>(day * 86400));
    if (day * 86400 + 86399 <= UINT32_MAX) check(static_cast<uint32_t>(day * 86400 + 86399));
  }
  for (uint64_t seconds = 0; seconds <= UINT32_MAX; seconds += 3599) {
    check(static_cast<uint32_t>(seconds));
  }
  check(UINT32_MAX);
  EXPECT_EQ(0, mismatches);
}

TEST(StoredSecondsTest, TheCenturyRuleOfTheStoredCalendar) {
  // 2100 is no leap year: 28 February is followed by 1 March.
  std::tm february = breakDownStoredSeconds(4107456000u);  // 2100-02-28
  EXPECT_EQ(200, february.tm_year);
  EXPECT_EQ(1, february.tm_mon);
  EXPECT_EQ(28, february.tm_mday);
  std::tm march = breakDownStoredSeconds(4107456000u + 86400u);
  EXPECT_EQ(2, march.tm_mon);
  EXPECT_EQ(1, march.tm_mday);
  EXPECT_EQ(59, march.tm_yday);
}

}  // namespace
}  // namespace arvelt

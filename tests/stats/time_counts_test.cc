// The weekday and hour counts: what a message adds to them, and the width
// of their counters in each build.

#include "stats/time_counts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/flavor.h"

namespace arvelt {
namespace {

MessageDigest digestAt(int weekday, int writtenHour, int receivedHour, uint8_t mask) {
  MessageDigest digest;
  std::memset(&digest.info, 0, sizeof(digest.info));
  digest.info.writtenTime.tm_wday = weekday;
  digest.info.writtenTime.tm_hour = writtenHour;
  digest.info.receivedTime.tm_hour = receivedHour;
  digest.mask = mask;
  return digest;
}

TEST(TimeCountsTest, OnlyMessagesCountedByTimeAddAWeekdayAndTwoHours) {
  TimeCounts counts;
  counts.count(digestAt(1, 11, 23, STAT_TIME));
  counts.count(digestAt(1, 11, 0, STAT_TIME | STAT_FROM));
  counts.count(digestAt(3, 5, 5, STAT_FROM | STAT_TO | STAT_SUBJECT));
  // A weekday out of range (a date that could not be converted) adds to
  // the hours alone.
  counts.count(digestAt(9, 2, 2, STAT_TIME));
  const int32_t weekdays[7] = {0, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(weekdays, counts.weekdayCounts, sizeof(weekdays)));
  EXPECT_EQ(2, counts.writtenHourCounts[11]);
  EXPECT_EQ(1, counts.writtenHourCounts[2]);
  EXPECT_EQ(0, counts.writtenHourCounts[5]);
  EXPECT_EQ(1, counts.receivedHourCounts[23]);
  EXPECT_EQ(1, counts.receivedHourCounts[0]);
  EXPECT_EQ(1, counts.receivedHourCounts[2]);
}

TEST(TimeCountsTest, CountersWrapAtSixteenBitsInTheBuildWithShortCounters) {
  struct Case {
    const ProgramFlavor* flavor;
    int32_t after;
  } cases[] = {{&FLAVOR_ARVELT, -32768}, {&FLAVOR_ARVELT2, 32768}};
  for (const Case& c : cases) {
    setProgramFlavor(*c.flavor);
    TimeCounts counts;
    counts.weekdayCounts[4] = 32767;
    counts.writtenHourCounts[7] = 32767;
    counts.receivedHourCounts[8] = 32767;
    counts.count(digestAt(4, 7, 8, STAT_TIME));
    EXPECT_EQ(c.after, counts.weekdayCounts[4]) << c.flavor->programName;
    EXPECT_EQ(c.after, counts.writtenHourCounts[7]) << c.flavor->programName;
    EXPECT_EQ(c.after, counts.receivedHourCounts[8]) << c.flavor->programName;
  }
  setProgramFlavor(FLAVOR_ARVELT2);
}

}  // namespace
}  // namespace arvelt

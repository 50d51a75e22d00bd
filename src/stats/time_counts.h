#ifndef ARVELT_STATS_TIME_COUNTS_H_
#define ARVELT_STATS_TIME_COUNTS_H_

// The messages counted per weekday and per hour, written and arrived: the
// records of "By WDay", "By time" and "By receive time".

#include <cstdint>

#include "common/dates.h"
#include "settings/run_settings.h"
#include "stats/message_digest.h"

namespace arvelt {

// Adds one to a weekday or hour counter: 32-bit, or 16-bit wrapping in the
// build with short counters.
inline void countTime(int32_t& counter, bool shortCounters) {
  counter = shortCounters ? static_cast<int16_t>(static_cast<uint16_t>(counter + 1)) : counter + 1;
}

// A MessageCounter (stats/message_counter.h) of the messages whose time
// statistics are counted.
struct TimeCounts {
  // With the counters of the build that runs (programFlavor()).
  TimeCounts();

  void count(const MessageDigest& digest) {
    if (!(digest.mask & STAT_TIME)) return;
    const MessageInfo& info = digest.info;
    int weekday = info.writtenTime.tm_wday;
    if (weekday >= 0 && weekday < 7) countTime(weekdayCounts[weekday], shortCounters);
    countTime(writtenHourCounts[hourBucket(info.writtenTime)], shortCounters);
    countTime(receivedHourCounts[hourBucket(info.receivedTime)], shortCounters);
  }

  bool shortCounters;
  int32_t weekdayCounts[7] = {};  // 0 = Sunday
  int32_t writtenHourCounts[24] = {};
  int32_t receivedHourCounts[24] = {};
};

}  // namespace arvelt

#endif  // ARVELT_STATS_TIME_COUNTS_H_

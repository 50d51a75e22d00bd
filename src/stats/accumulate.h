#ifndef ARVELT_STATS_ACCUMULATE_H_
#define ARVELT_STATS_ACCUMULATE_H_

// Adding one classified message to the run's statistics, and the sorting
// phase that completes them for the report.

#include <cstdint>

#include "settings/run_settings.h"
#include "stats/message_digest.h"
#include "stats/statistics.h"

namespace arvelt {

// Asks the memory for what adding |digest| will look up for the
// statistics in |parts| (STAT_ bits): the slots its records are filed in,
// and then the records those slots most likely hold. Done a few messages
// ahead, the waits overlap one another. Always inlined: the walk asks
// twice for every message, a call would cost about as much as the asking,
// and GCC drops a call whose only effect is a prefetch (see stats/prefetch.h).
[[gnu::always_inline]] inline void prefetchSlots(const RunTotals& totals,
                                                 const MessageDigest& digest, uint8_t parts) {
  uint8_t mask = digest.mask & parts;
  if (mask & STAT_TO) totals.userIndex.prefetch(digest.toHash);
  if (mask & STAT_FROM) totals.userIndex.prefetch(digest.fromHash);
  if (mask & STAT_SUBJECT) totals.subjectIndex.prefetch(digest.subjectHash);
  if (mask & STAT_TIME) totals.dayIndex.prefetch(digest.dayHash);
}
[[gnu::always_inline]] inline void prefetchRecords(const RunTotals& totals,
                                                   const MessageDigest& digest, uint8_t parts) {
  uint8_t mask = digest.mask & parts;
  if (mask & STAT_TO) totals.userIndex.prefetchRecord(digest.toHash);
  if (mask & STAT_FROM) totals.userIndex.prefetchRecord(digest.fromHash);
  if (mask & STAT_SUBJECT) totals.subjectIndex.prefetchRecord(digest.subjectHash);
  if (mask & STAT_TIME) totals.dayIndex.prefetchRecord(digest.dayHash);
}

// Adds |digest| to |totals| as its mask says: time statistics, recipient,
// author with the measure of their text (or the stored text size where the
// base |stores| no texts) and subject, in this order.
void addMessage(RunTotals& totals, const MessageDigest& digest, BaseStores stores,
                bool shortTimeCounters);

// The three parts of addMessage. Each changes its own records of |totals|
// alone, so each can run on a thread of its own, as long as it takes the
// messages in the walk's order: the time statistics, the days, the count
// hits and the text read; the users; the subjects.
void addMessageTimes(RunTotals& totals, const MessageDigest& digest, bool shortTimeCounters);
void addMessageUsers(RunTotals& totals, const MessageDigest& digest, BaseStores stores);
void addMessageSubject(RunTotals& totals, const MessageDigest& digest);

// Sets each user's total and quote percentage, and builds the sorted
// views whose tables are switched on.
void sortUsers(RunTotals& totals, const RunSettings& settings);
void sortSubjects(RunTotals& totals, const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_STATS_ACCUMULATE_H_

/*
 * Takes one area's finished totals in two ways: as a row of figures for that area alone, and as
 * sums merged into the node's totals. The merge looks each user, subject and day up in the node by
 * its name, subject or date and adds to the record found there, while the weekday and hour
 * counters are added slot by slot.
 */
#include "stats/node_totals.h"

#include <algorithm>
#include <tuple>

#include "common/dates.h"

namespace arvelt {

namespace {

// Adds in unsigned arithmetic, where overflow wraps instead of being undefined. With shortCounters
// the sum is cut to 16 bits: 32767 + 1 gives -32768.
void addCounter(int32_t& counter, int32_t value, bool shortCounters) {
  uint32_t sum = static_cast<uint32_t>(counter) + static_cast<uint32_t>(value);
  counter =
      shortCounters ? static_cast<int16_t>(static_cast<uint16_t>(sum)) : static_cast<int32_t>(sum);
}

}  // namespace

AreaFigures figuresOfArea(const std::string& tag, RunTotals& area) {
  AreaFigures figures;
  figures.tag = tag;
  figures.messages = area.messageCount;
  figures.users = area.users.count();
  figures.days = daysOfPeriod(area);
  DayStat* newest = area.days.front();
  DayStat* oldest = area.days.back();
  // An area without days has no newest record, and its first and last day stay as AreaFigures sets
  // them.
  if (newest != nullptr) {
    figures.firstDay = oldest->date;
    figures.lastDay = newest->date;
  }
  if (figures.days != 0) {
    // Whole messages only: 10 messages over 4 days give 2.
    figures.perDay = static_cast<int64_t>(area.messageCount) / static_cast<int32_t>(figures.days);
  }
  // The list is newest first; the chart wants the oldest first.
  for (DayStat* day : area.days) {
    // A copy, so that normalizing cannot change the date the record is kept under.
    std::tm date = day->date;
    figures.dayCounts.emplace_back(normalizeTime(date), day->count);
  }
  std::reverse(figures.dayCounts.begin(), figures.dayCounts.end());
  return figures;
}

void addAreaTotals(RunTotals& node, RunTotals& area) {
  // Every counter of RunTotals::counters() is added below, by hand.
  static_assert(std::tuple_size_v<decltype(node.counters())> == 2,
                "a new counter of RunTotals must be added to the node's totals here");
  for (UserStat* user : area.users) {
    UserStat* listed = listUser(node, user->name);
    listed->fromCount += user->fromCount;
    listed->toCount += user->toCount;
    listed->writtenBytes += user->writtenBytes;
    listed->quotedBytes += user->quotedBytes;
  }
  for (SubjectStat* subject : area.subjects) {
    listSubject(node, subject->subject)->count += subject->count;
  }
  for (DayStat* day : area.days) {
    listDay(node, day->date)->count += day->count;
  }
  TimeCounts& times = node.timeCounts;
  const TimeCounts& areaTimes = area.timeCounts;
  for (int i = 0; i < 7; ++i) {
    // The node's shortCounters sets the width here, not the area's.
    addCounter(times.weekdayCounts[i], areaTimes.weekdayCounts[i], times.shortCounters);
  }
  for (int i = 0; i < 24; ++i) {
    addCounter(times.writtenHourCounts[i], areaTimes.writtenHourCounts[i], times.shortCounters);
    addCounter(times.receivedHourCounts[i], areaTimes.receivedHourCounts[i], times.shortCounters);
  }
  addOriginTotals(node.origins, area.origins);
  // Wraps at 32 bits whatever shortCounters says.
  node.messageCount = static_cast<int32_t>(static_cast<uint32_t>(node.messageCount) +
                                           static_cast<uint32_t>(area.messageCount));
  node.countHits += area.countHits;
  node.textBytesRead += area.textBytesRead;
}

}  // namespace arvelt

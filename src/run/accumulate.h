#ifndef ARVELT_RUN_ACCUMULATE_H_
#define ARVELT_RUN_ACCUMULATE_H_

// Adding one classified message to the run's statistics, and the sorting
// phase that completes them for the report.

#include <cstdint>

#include "bases/message_base.h"
#include "run/statistics.h"
#include "settings/run_settings.h"

namespace arvelt {

// Adds |info| with statistics mask |mask| to |totals|: time statistics,
// recipient, author with the measure of their text (read from |base|, or
// the stored text size for the stat data file, |baseType| S) and subject,
// in this order.
void addMessage(RunTotals& totals, MessageInfo& info, uint8_t mask, MessageBase& base,
                char baseType, const RunSettings& settings, bool shortTimeCounters);

// Measures one text line of a counted author: skips kludge and "SEEN-BY:"
// lines, adds the length to the quoted or the written bytes, and counts
// every (overlapping) occurrence of the count string.
void measureTextLine(const char* line, UserStat& author, RunTotals& totals,
                     const RunSettings& settings);

// Sets each user's total and quote percentage, the widths and the rule
// line, and builds the sorted views whose tables are switched on. Prints
// the phase messages between the users and the subjects.
void sortUsers(RunTotals& totals, const RunSettings& settings);
void sortSubjects(RunTotals& totals, const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_RUN_ACCUMULATE_H_

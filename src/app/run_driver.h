#ifndef ARVELT_APP_RUN_DRIVER_H_
#define ARVELT_APP_RUN_DRIVER_H_

// One run: open the chosen area, walk its messages with a progress line,
// count them, sort the results and print the report. A node's area list
// is walked area after area into one report.

#include <memory>
#include <string>

#include "bases/message_base.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"
#include "walk/shard_readers.h"

namespace arvelt {

// The reader for base type letter M, J, Q, O or S; nullptr for any other.
std::unique_ptr<MessageBase> createBase(const BaseSelection& selection);

// Runs the statistics over the selected area (or every area of the
// selected list) and prints the report, or "Can't open area!" or
// "Aborted.." on the console. The walk reads as |plan| says, or as
// planWalk plans it for this machine when |plan| is nullptr; the output is
// the same for every plan. 0 after a report; 1 when an area of a list, or
// the list itself, could not be read.
int runStatistics(const BaseSelection& selection, const RunSettings& settings,
                  const WalkPlan* plan = nullptr);

// The sorting phase and the report of |totals| in the form |settings|
// asks for, on the report sink.
void sortAndPrintReport(RunTotals& totals, const BaseSelection& selection,
                        const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_APP_RUN_DRIVER_H_

#ifndef ARVELT_APP_RUN_DRIVER_H_
#define ARVELT_APP_RUN_DRIVER_H_

// One run: open the chosen area, walk its messages with a progress line,
// count them, sort the results and print the report. A node's area list
// is walked area after area into one report (app/node_run.h).

#include <memory>
#include <string>

#include "bases/base_catalogue.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"
#include "walk/shard_readers.h"

namespace arvelt {

// Runs the statistics over the selected area (or every area of the
// selected list) and prints the report, or "Can't open area!" or
// "Aborted.." on the console. The walk reads as |plan| says, or as
// planWalk plans it for this machine when |plan| is nullptr; the output is
// the same for every plan. 0 after a report of one area; for a list, 1
// when the list or one of its areas could not be read.
int runStatistics(const BaseSelection& selection, const RunSettings& settings,
                  const WalkPlan* plan = nullptr);

// The sorting phase and the report of |totals| in the form |settings|
// asks for, on the report sink.
void sortAndPrintReport(RunTotals& totals, const BaseSelection& selection,
                        const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_APP_RUN_DRIVER_H_

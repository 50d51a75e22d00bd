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

// The exit statuses of the programs.
constexpr int EXIT_RUN_DONE = 0;     // a report, or Esc pressed
constexpr int EXIT_USAGE = 1;        // the usage text was due
constexpr int EXIT_CANNOT_OPEN = 2;  // "Can't open area!"
constexpr int EXIT_OUT_OF_MEMORY = 255;

// Runs the statistics over the selected area (or every area of the
// selected list) and prints the report, or "Can't open area!" or
// "Aborted.." on the console; returns the exit status (for a list,
// EXIT_CANNOT_OPEN when the list or any of its areas could not be read,
// after the report of the others). The walk reads as |plan| says, or as
// planWalk plans it for this machine when |plan| is nullptr; the output is
// the same for every plan.
int runStatistics(const BaseSelection& selection, const RunSettings& settings,
                  const WalkPlan* plan = nullptr);

// The sorting phase and the report of |totals| in the form |settings|
// asks for, on the report sink.
void sortAndPrintReport(RunTotals& totals, const BaseSelection& selection,
                        const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_APP_RUN_DRIVER_H_

#ifndef ARVELT_APP_RUN_DRIVER_H_
#define ARVELT_APP_RUN_DRIVER_H_

// One run: open the chosen area, walk its messages with a progress line,
// count them, sort the results and print the report.

#include <memory>
#include <string>

#include "bases/base_catalogue.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "walk/shard_readers.h"

namespace arvelt {

// Runs the statistics over the selected area and prints the report, or
// "Can't open area!" or "Aborted.." on the console. The walk reads as
// |plan| says, or as planWalk plans it for this machine when |plan| is
// nullptr; the output is the same for every plan.
void runStatistics(const BaseSelection& selection, const RunSettings& settings,
                   const WalkPlan* plan = nullptr);

}  // namespace arvelt

#endif  // ARVELT_APP_RUN_DRIVER_H_

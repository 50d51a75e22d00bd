#ifndef ARVELT_APP_NODE_RUN_H_
#define ARVELT_APP_NODE_RUN_H_

// The run over a node's area list: every area of the list (or the ones
// EchoTag names) walked after one another, each into statistics of its
// own that are then added to the node's, and one report over them all.

#include <string>
#include <vector>

#include "settings/area_list.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"
#include "walk/shard_readers.h"

namespace arvelt {

// The areas of |list| the run reads: those whose tag EchoTag names
// (letter case ignored), or all of them.
std::vector<AreaListEntry> areasToRead(const AreaList& list, const RunSettings& settings);

// How the walk of one area of a node ended.
enum class AreaOutcome { kCounted, kNotOpened, kAborted };

// Walks the area |entry| into |totals| (fresh ones) with the console's
// "Area: " line and progress; "Can't open area!" when it cannot be opened.
AreaOutcome walkListedArea(const AreaListEntry& entry, const RunSettings& settings,
                           const WalkPlan* plan, RunTotals& totals);

// The run of runStatistics for base type A: reads the list named by
// |selection|, walks its areas and prints the node's report. The exit
// status: EXIT_RUN_DONE after a report of every area, EXIT_CANNOT_OPEN
// when the list or an area could not be read.
int runNodeStatistics(const BaseSelection& selection, const RunSettings& settings,
                      const WalkPlan* plan);

}  // namespace arvelt

#endif  // ARVELT_APP_NODE_RUN_H_

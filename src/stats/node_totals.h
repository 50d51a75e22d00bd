#ifndef ARVELT_STATS_NODE_TOTALS_H_
#define ARVELT_STATS_NODE_TOTALS_H_

// A node's statistics made of its areas' statistics: each area is counted
// into totals of its own, its figures taken, and its records added to the
// node's, so that a user is the same user in every area.

#include <string>

#include "stats/area_figures.h"
#include "stats/statistics.h"

namespace arvelt {

// The "By area" figures of |area|, counted but not yet sorted.
AreaFigures figuresOfArea(const std::string& tag, RunTotals& area);

// Adds every record and counter of |area| to |node|: users by name,
// subjects by subject, days by date, the weekday and hour counters
// (wrapping as the build's counters wrap), the messages, the count hits
// and the text read. |area| is walked with its lists' cursors.
void addAreaTotals(RunTotals& node, RunTotals& area);

}  // namespace arvelt

#endif  // ARVELT_STATS_NODE_TOTALS_H_

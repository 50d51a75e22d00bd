/*
 * Picks the width of the time counters at construction.
 */
#include "stats/time_counts.h"

#include "common/flavor.h"

namespace arvelt {

// When set, 32767 counts on to -32768.
TimeCounts::TimeCounts() : shortCounters(programFlavor().shortTimeCounters) {}

}  // namespace arvelt

#ifndef ARVELT_REPORT_HISTOGRAMS_H_
#define ARVELT_REPORT_HISTOGRAMS_H_

// The report's charts of when messages were written: per calendar day, per
// weekday, and per hour of the day (also per hour of arrival).

#include <cstdint>

#include "common/text_sink.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

// Prints "By days": one row per listed day from the oldest to the newest,
// a filler line for each missing day of a gap of two to four days, and a
// break line for any other gap. |barBuffer| holds BAR_BUFFER_SIZE bytes.
void printByDays(const RunTotals& totals, const RunSettings& settings, char* barBuffer,
                 TextSink& out);

// Prints "By WDay": one bar per weekday from Sunday to Saturday.
void printByWDay(const RunTotals& totals, const RunSettings& settings, char* barBuffer,
                 TextSink& out);

// Prints |title| and the vertical chart of the 24 |counts|, scaled in
// percent of their sum; prints nothing at all when the counts sum to 0.
void printHourHistogram(const int32_t counts[24], const char* title, TextSink& out);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HISTOGRAMS_H_

#ifndef ARVELT_REPORT_REPORT_H_
#define ARVELT_REPORT_REPORT_H_

// The report: the enabled sections in their fixed order, then the closing
// line, written to the report sink with no escape sequences.

#include <cstdint>

#include "common/text_sink.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

// Prints the whole report of a run. |baseType| is M, J, Q, O or S. Walks
// the lists with their cursors but changes no figure.
void printReport(RunTotals& totals, char baseType, const RunSettings& settings, TextSink& out);

// Room for the longest bar (62 cells) and its terminating zero.
constexpr int BAR_BUFFER_SIZE = 63;

// Draws |value| against |scale| as a bar of at most |width| cells into
// |buffer| and returns it: (width × value) ÷ scale cells of 0xDC, or a
// single 0xDA for a non-zero value too small for one cell.
const char* makeBar(char* buffer, uint32_t width, uint32_t value, uint32_t scale);

}  // namespace arvelt

#endif  // ARVELT_REPORT_REPORT_H_

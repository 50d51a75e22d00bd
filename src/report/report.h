#ifndef ARVELT_REPORT_REPORT_H_
#define ARVELT_REPORT_REPORT_H_

// The report: the enabled sections in their fixed order, then the closing
// line, written to the report sink with no escape sequences.

#include <cstdint>

#include "bases/base_catalogue.h"
#include "common/text_sink.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

class OriginTablesAhead;

// Prints the whole report of a run over a base of kind |kind|. The origin
// tables come from |originsAhead| where given.
void printReport(const RunTotals& totals, const BaseKind& kind, const RunSettings& settings,
                 TextSink& out, OriginTablesAhead* originsAhead = nullptr);

// Room for the longest bar (62 cells) and its terminating zero.
constexpr int BAR_BUFFER_SIZE = 63;

// The bar of |value| against |scale|, at most |width| cells (and at most
// BAR_BUFFER_SIZE - 1): (width × value) ÷ scale cells of 0xDC, or a single
// 0xDA for a non-zero value too small for one cell.
struct Bar {
  char cell;
  uint32_t cells;
};
Bar barOf(uint32_t width, uint32_t value, uint32_t scale);

// Draws barOf(width, value, scale) into |buffer|, NUL-terminated, and
// returns it.
const char* makeBar(char* buffer, uint32_t width, uint32_t value, uint32_t scale);

}  // namespace arvelt

#endif  // ARVELT_REPORT_REPORT_H_

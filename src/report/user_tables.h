#ifndef ARVELT_REPORT_USER_TABLES_H_
#define ARVELT_REPORT_USER_TABLES_H_

// The report's user tables: every user in name order with all figures, and
// the top tables that rank the users by one figure with a bar each.

#include <cstdint>

#include "common/text_sink.h"
#include "report/report_figures.h"
#include "stats/sorted_list.h"
#include "stats/statistics.h"

namespace arvelt {

// Prints "Sorted by name": every user of |users| in list order, names cut
// or filled to |nameWidth| (at most 28), and the TOTAL row of |sums|.
// |ruleLine| holds at least |nameWidth| rule characters.
void printNameTable(const SortedList<UserStat>& users, const NameTableSums& sums, int32_t nameWidth,
                    const char* ruleLine, TextSink& out);

// Prints one top table, continuing the section title line: the top line
// unless |topCount| is NO_LIMIT, then the users of |list| whose |figure|
// is not 0, at most |topCount| of them, each with a bar of up to |barWidth|
// cells against the first figure. |barWidth| is at most 62.
void printTopTable(const SortedList<UserStat>& list, const char* columnTitle, TopFigure figure,
                   int32_t nameWidth, int32_t barWidth, const char* ruleLine, int32_t topCount,
                   TextSink& out);

}  // namespace arvelt

#endif  // ARVELT_REPORT_USER_TABLES_H_

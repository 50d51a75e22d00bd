#ifndef ARVELT_REPORT_REPORT_FIGURES_H_
#define ARVELT_REPORT_REPORT_FIGURES_H_

// The figures the report sections show that RunTotals does not hold as
// they are: worked out here once, so that the text report and the web
// page print the same numbers and draw the same bars.

#include <array>
#include <cstdint>

#include "common/dates.h"
#include "settings/run_settings.h"
#include "stats/sorted_list.h"
#include "stats/statistics.h"

namespace arvelt {

// The row limit of a top table or of "Subjes by Total": |topCount|, or
// 32767 for NO_LIMIT.
int32_t rowLimit(int32_t topCount);

// Calls |row|(rank, item, value, scale) for the rows a top table shows of
// |list|: ranked from 1, at most rowLimit(topCount), leaving out the items
// whose value, figure(item), is 0. The first item's value is the scale of
// the bars (taken again while the values are 0).
template <typename List, typename Figure, typename Row>
void forEachRankedRow(const List& list, int32_t topCount, Figure figure, Row row) {
  int32_t limit = rowLimit(topCount);
  int32_t rank = 1;
  uint32_t scale = 0;
  for (const auto& item : list) {
    if (rank > limit) break;
    int64_t value = figure(item);
    if (rank == 1) scale = static_cast<uint32_t>(value);
    if (value == 0) continue;
    row(rank, item, value, scale);
    ++rank;
  }
}

// (width × value) ÷ scale cells, truncated, at most |width|; 0 when scale
// is 0. The product is held in 64 bits.
uint32_t barCells(uint32_t width, uint32_t value, uint32_t scale);

// The TOTAL row of "Sorted by name": the From and To counts of every user,
// summed in unsigned arithmetic so that they wrap like the counters.
struct NameTableSums {
  int32_t from;
  int32_t to;
};
NameTableSums nameTableSums(const SortedList<UserStat>& users);

// The figures of the summary and of the TOTAL row, worked out once for
// every form of the report.
struct ReportFigures {
  const DayStat* oldest;  // of the listed days; nullptr when none is listed
  const DayStat* newest;
  uint32_t days;           // of the period, both ends counted; 0: no day listed
  int64_t messagesPerDay;  // messageCount ÷ days, truncated; 0 when no day is listed
  NameTableSums nameSums;
};
ReportFigures reportFigures(const RunTotals& totals);

// The figure a top table ranks its users by.
enum class TopFigure : uint8_t {
  kNone,  // no figure: the table lists no user
  kFrom,
  kTo,
  kTotal,
  kSize,  // bytes written
  kQuotePercent,
};

// One of the five top tables of users, which every report shows in the
// same order and under the same switches.
struct TopTable {
  bool enabled;          // switched on; the From table whenever its view was made
  const char* title;     // "Sorted by From"
  const char* userSide;  // the side the chosen user is named from; nullptr: not named
  const SortedList<UserStat>& list;
  const char* columnTitle;  // as the text table's column spells it: "From", " To"
  TopFigure figure;
  int32_t topCount;
};

// The five top tables of |totals| as |settings| asks for them, From first.
std::array<TopTable, 5> topTables(const RunTotals& totals, const RunSettings& settings);

// The |figure| of |user|; 0 for TopFigure::kNone.
int64_t topTableFigure(const UserStat& user, TopFigure figure);

// The seconds of a listed day at 00:00:00, and the whole days from an
// older listed day to a newer one (unsigned, truncated). Gaps of 2 to
// LONGEST_FILLED_GAP days show each missing day; longer ones (and 0) a
// break.
CalendarSeconds dayStart(const DayStat& day);
uint32_t daysBetween(const DayStat& older, const DayStat& newer);
constexpr uint32_t LONGEST_FILLED_GAP = 4;
constexpr CalendarSeconds DAY_SECONDS = 86400;

// The scale of an hour chart of 20 rows: the sum of the 24 counts and the
// count at the top of the chart (the busiest hour's share taken up to a
// multiple of 4 percent). |full| is 0 when there is no chart to draw.
struct HourChartScale {
  int64_t sum;
  int64_t full;
};
HourChartScale hourChartScale(const int32_t counts[24]);
// The percentage that labels row |row| (5, 10, 15 or 20) of the chart.
int64_t hourChartLabel(const HourChartScale& scale, int row);
// The row up to which the column of |count| rises; above 20 is cut there.
int64_t hourChartRows(const HourChartScale& scale, int32_t count);
constexpr int HOUR_CHART_ROWS = 20;

}  // namespace arvelt

#endif  // ARVELT_REPORT_REPORT_FIGURES_H_

#ifndef ARVELT_REPORT_HTML_DAYS_CHART_H_
#define ARVELT_REPORT_HTML_DAYS_CHART_H_

// "By days" of a long period on the web page: one chart of all its days,
// the months marked on its axis, and a table of the months, in place of a
// line per day that would make the page a yard long.

#include <cstdint>
#include <string>

#include "report/html_page.h"
#include "stats/statistics.h"

namespace arvelt {

// The longest period, in days, that "By days" shows a line per day for.
constexpr uint32_t LONGEST_DAY_ROWS = 62;

// The chart and the table of months of |totals|' days, as section
// "by-days" with |note| (markup) beside its heading. The chart is drawn in
// the page's own pixels, so that its text keeps its size on any screen;
// each day's column rises to its count.
void printHtmlDaysChart(HtmlPage& page, const RunTotals& totals, const std::string& note);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_DAYS_CHART_H_

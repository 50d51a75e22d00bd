#ifndef ARVELT_REPORT_HTML_CHARTS_H_
#define ARVELT_REPORT_HTML_CHARTS_H_

// The charts of the web page by day, by weekday and by hour, as inline
// SVG: the lines of the text report's charts, one bar element for each of
// its bars with the count as text and as title.

#include <cstdint>
#include <string>

#include "report/html_page.h"
#include "stats/statistics.h"

namespace arvelt {

// "By days" of a short period (see html_days_chart.h for a long one):
// every listed day from the oldest to the newest, the days missing in a
// short gap by their date alone and a mark for a longer one. |note|
// (markup) goes beside the heading.
void printHtmlByDays(HtmlPage& page, const RunTotals& totals, const std::string& note);

// "By WDay": the seven weekdays, Sunday first.
void printHtmlByWDay(HtmlPage& page, const RunTotals& totals, const std::string& note);

// An hour chart of |counts| as section |id| with heading |title|, on the
// scale and with the percentages of the text report's, turned on its
// side: a row per hour, its hour, count and bar each in a column of its
// own. Nothing at all when the text report leaves that chart out.
void printHtmlHours(HtmlPage& page, const int32_t counts[24], const char* id, const char* title,
                    const std::string& note);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_CHARTS_H_

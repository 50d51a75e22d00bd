#ifndef ARVELT_REPORT_BY_AREA_H_
#define ARVELT_REPORT_BY_AREA_H_

// The "By area" section: per area of a node (or echo tag of a stat data
// file) its messages, users, days, first and last day, messages per day
// and its share of all the messages, in the text report and on the page.

#include <cstdint>
#include <vector>

#include "common/text_sink.h"
#include "report/html_page.h"
#include "stats/area_figures.h"

namespace arvelt {

// The share of |area| in |allMessages|, in whole percent, truncated; 0
// when there are none.
int64_t areaSharePercent(const AreaFigures& area, int32_t allMessages);

// The text section, areas in the order given. An area that could not be
// opened shows its tag alone.
void printByArea(const std::vector<AreaFigures>& areas, int32_t allMessages, TextSink& out);

// The section of the web page, as a table under the id "by-area".
void printHtmlByArea(HtmlPage& page, const std::vector<AreaFigures>& areas, int32_t allMessages);

}  // namespace arvelt

#endif  // ARVELT_REPORT_BY_AREA_H_

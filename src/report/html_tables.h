#ifndef ARVELT_REPORT_HTML_TABLES_H_
#define ARVELT_REPORT_HTML_TABLES_H_

// The tables of the web page: every user with all figures, the top tables
// of users with a bar each, and the subjects; each a page long, its rest
// below it to open (see HtmlTable).

#include <cstdint>
#include <string>
#include <string_view>

#include "report/html_page.h"
#include "report/origin_tables.h"
#include "report/report_figures.h"
#include "stats/sorted_list.h"
#include "stats/statistics.h"

namespace arvelt {

// "Sorted by name": every user of |users| in list order and the TOTAL row
// of the From and To counts, |sums|. Without |quotes| (a base that keeps no quoted
// text) the Quote and Q% columns are left out; |remark| (markup, may be
// empty) stands under the heading.
void printHtmlNameTable(HtmlPage& page, const SortedList<UserStat>& users,
                        const NameTableSums& sums, bool quotes, std::string_view remark);

// One top table of users as section |section|, with |note| (markup)
// beside its heading: users whose figure is 0 take no row, and only the
// shown rows have bars; past them, users of equal counts share a row.
void printHtmlTopTable(HtmlPage& page, const TopTable& section, const std::string& note);

// A table of subjects as section |id|: at most |limit| of |list|, which
// is |byTotal| (ranked by count, so that its rest lists equal counts
// together) or in the order of the subjects.
void printHtmlSubjectTable(HtmlPage& page, const char* id, const char* title,
                           const std::string& note, const SortedList<SubjectStat>& list,
                           int32_t limit, bool byTotal);

// A table of origins or programs as section |table.id|, with |note|
// (markup) beside its heading: the label, the figures and, in the shown
// rows, a bar of the first figure; a program's versions in a list below
// its name. Where the base cannot tell, the one line that says so.
void printHtmlOriginTable(HtmlPage& page, const OriginTable& table, const std::string& note);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_TABLES_H_

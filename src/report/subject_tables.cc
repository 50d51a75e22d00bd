/*
 * Draws the two subject tables of the text report as boxes of fixed-width columns. Both public
 * functions print a title and then share one path of header, rows and footer, with the row limit
 * as a parameter. Titles and rules go straight to the sink, while rows pass through a RowBuffer
 * that must be flushed before the footer is printed.
 */
#include "report/subject_tables.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>

#include "report/report_figures.h"
#include "report/row_buffer.h"
#include "settings/run_settings.h"

namespace arvelt {

namespace {

// The rules here, the rows and the footer must agree on the widths: 4 for the number, |w| plus a
// leading blank for the subject, 7 for the count.
void printHeader(int w, const char* ruleLine, TextSink& out) {
  out.print("\xDA\xC4\xC4\xC4\xC4\xC2\xC4%.*s\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\n", w, ruleLine);
  out.print("\xB3  \xFC \xB3 %-*s\xB3 Total \xB3\n", w, "Name");
  out.print("\xC3\xC4\xC4\xC4\xC4\xC5\xC4%.*s\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4\n", w, ruleLine);
}

// Prints the rows of |list| numbered from 1, no more than |limit|.
void printRows(const SortedList<SubjectStat>& list, int w, int32_t limit, TextSink& out) {
  // Its destructor hands the last rows to |out| on return, ahead of the caller's footer.
  RowBuffer rows(out);
  int32_t number = 1;
  for (std::size_t i = 0; number <= limit; ++i, ++number) {
    const SubjectStat* subject = list.at(i);
    if (subject == nullptr) break;
    list.prefetchItem(i + WALK_LOOKAHEAD);
    rows.text("\xB3");
    rows.rowNumber(number);
    rows.text("\xB3 ");
    rows.printableLeft(
        std::string_view(subject->subject, strnlen(subject->subject, sizeof(subject->subject))), w,
        w);
    rows.text("\xB3");
    // Seven places keep the box whole: 12345678 comes out as " 12345k".
    rows.figure(subject->count, 7);
    rows.text("\xB3\n");
  }
}

void printFooter(int w, const char* ruleLine, TextSink& out) {
  out.print("\xC0\xC4\xC4\xC4\xC4\xC1\xC4%.*s\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\n", w, ruleLine);
}

}  // namespace

void printSubjectsByName(const SortedList<SubjectStat>& subjects, int32_t subjectWidth,
                         const char* ruleLine, TextSink& out) {
  out.print("\n ---- Subjes by name.\n");
  printHeader(subjectWidth, ruleLine, out);
  // Every subject: this table has no top count.
  printRows(subjects, subjectWidth, std::numeric_limits<int32_t>::max(), out);
  printFooter(subjectWidth, ruleLine, out);
}

void printSubjectsByTotal(const SortedList<SubjectStat>& byTotal, int32_t subjectWidth,
                          const char* ruleLine, int32_t topCount, TextSink& out) {
  out.print("\n ---- Subjes by Total.");
  int32_t limit = rowLimit(topCount);
  // Still on the title line, which the next print ends.
  if (topCount != NO_LIMIT) out.print("  Top: %u.", static_cast<unsigned>(topCount));
  out.print("\n");
  printHeader(subjectWidth, ruleLine, out);
  printRows(byTotal, subjectWidth, limit, out);
  printFooter(subjectWidth, ruleLine, out);
}

}  // namespace arvelt

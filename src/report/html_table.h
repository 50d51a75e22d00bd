#ifndef ARVELT_REPORT_HTML_TABLE_H_
#define ARVELT_REPORT_HTML_TABLE_H_

// A table of the web page that stays a page long: its first SHOWN_ROWS
// rows stand in the table, the rest in a second table inside a <details>
// element below it, which the reader opens without any script. Rows are
// numbered by the style sheet, so that a long list costs no markup for
// its numbers.
//
// A table ranked by one count has long runs of equal counts in its rest
// (thousands of subjects of a few messages each): there the rest gives
// each count one row, with its ranks ("51–67") and its names one a line,
// so that a name costs a line break and not a row of its own.

#include <cstdint>
#include <string_view>

#include "report/html_page.h"

namespace arvelt {

constexpr int32_t SHOWN_ROWS = 50;

class HtmlTable {
 public:
  // Opens the table on |page| with the markup of its <thead>, |head|; the
  // table of the rest gets |restHead|, for rows that leave out a column.
  // Both tables are of class |kind| (the style sheet's name of a kind of
  // table; "" for none).
  HtmlTable(HtmlPage& page, std::string_view kind, std::string_view head,
            std::string_view restHead);
  HtmlTable(const HtmlTable&) = delete;
  HtmlTable& operator=(const HtmlTable&) = delete;

  // Opens the next body row and returns the page its cells go to.
  HtmlPage& row();
  // Whether the row opened last is one of the rest.
  bool inRest() const { return rows_ > SHOWN_ROWS; }
  // Whether the next row goes to the rest.
  bool nextInRest() const { return rows_ >= SHOWN_ROWS; }

  // The next row of the rest of a table ranked by one count: |label| (a
  // stored text) with its |count|, in the row of the labels before it
  // when their count is the same. Rows of the rest are either all tied
  // rows or all opened by row().
  void tiedRow(std::string_view label, int64_t count);

  // Ends the shown table with |foot| (the markup of a <tfoot>, or empty),
  // then writes the rest, if any, in its <details>. A table without rows
  // keeps its head and has no body, which would be an empty element.
  void close(std::string_view foot);

 private:
  // Writes the row of equal counts being filled, its last rank |last|.
  void endTie(int32_t last);

  HtmlPage& page_;
  HtmlPage rest_;
  HtmlPage tieLabels_;  // the labels of the row of equal counts being filled
  std::string_view kind_;
  std::string_view restHead_;
  int32_t rows_ = 0;
  // The row of equal counts being filled: its first rank and its count;
  // tieFirst_ is 0 when no tied row was begun.
  int32_t tieFirst_ = 0;
  int64_t tieCount_ = 0;
};

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_TABLE_H_

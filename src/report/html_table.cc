/*
 * Writes a table's first rows straight to the page and holds the rows past SHOWN_ROWS in a buffer,
 * which close() places below the shown table. Rows arrive through row() or, once nextInRest() is
 * true, through tiedRow(), which merges runs of equal counts. Both advance rows_, which decides
 * where a row goes.
 */
#include "report/html_table.h"

namespace arvelt {

namespace {

// "ranked": the style sheet numbers the rows; "ties": the rows of equal
// counts carry their ranks in their first cell.
void openTable(HtmlPage& page, std::string_view numbering, std::string_view kind,
               std::string_view head) {
  page << "<div class=\"scroll\"><table class=\"" << numbering;
  if (!kind.empty()) page << " " << kind;
  page << "\">\n" << head << "\n";
}

}  // namespace

HtmlTable::HtmlTable(HtmlPage& page, std::string_view kind, std::string_view head,
                     std::string_view restHead)
    : page_(page),
      rest_(page.codepage()),
      tieLabels_(page.codepage()),
      kind_(kind),
      restHead_(restHead) {
  openTable(page_, "ranked", kind_, head);
}

HtmlPage& HtmlTable::row() {
  ++rows_;
  HtmlPage& to = inRest() ? rest_ : page_;
  if (rows_ == 1) to << "<tbody>\n";
  to << "<tr>";
  return to;
}

void HtmlTable::tiedRow(std::string_view label, int64_t count) {
  ++rows_;
  if (tieFirst_ != 0 && count == tieCount_) {
    tieLabels_ << "\n";
  } else {
    // rows_ already counts the new row, so the finished run ended one rank earlier: with ranks 51
    // to 53 at count 7 and rank 54 at count 6, endTie(53) writes 51–53 and tieFirst_ becomes 54.
    endTie(rows_ - 1);
    tieFirst_ = rows_;
    tieCount_ = count;
  }
  tieLabels_.text(label);
}

void HtmlTable::endTie(int32_t last) {
  if (tieFirst_ == 0) return;
  rest_ << "<tr><td>";
  rest_.figure(tieFirst_);
  if (last > tieFirst_) {
    rest_ << "&ndash;";
    rest_.figure(last);
  }
  rest_ << "<td>" << tieLabels_.html() << "<td>";
  rest_.figure(tieCount_) << "\n";
  tieLabels_.clear();
}

void HtmlTable::close(std::string_view foot) {
  if (rows_ > 0) page_ << "</tbody>\n";
  page_ << foot << "</table></div>\n";
  if (!inRest()) return;
  page_ << "<details><summary>Rows " << SHOWN_ROWS + 1 << "&ndash;";
  page_.figure(rows_) << "</summary>\n";
  if (tieFirst_ != 0) {
    // The last run has no later count to flush it, so it must be written before rest_ is copied
    // out.
    endTie(rows_);
    openTable(page_, "ties", kind_, restHead_);
    page_ << "<tbody>\n";
  } else {
    // The rest goes on counting where the shown rows stopped.
    openTable(page_, "ranked", kind_, restHead_);
    page_ << "<tbody style=\"counter-reset:row " << SHOWN_ROWS << "\">\n";
  }
  page_ << rest_.html() << "</tbody>\n</table></div></details>\n";
}

}  // namespace arvelt

#include "report/html_table.h"

namespace arvelt {

namespace {

void openTable(HtmlPage& page, std::string_view kind, std::string_view head) {
  // "ranked": the style sheet numbers the rows.
  page << "<div class=\"scroll\"><table class=\"ranked";
  if (!kind.empty()) page << " " << kind;
  page << "\">\n" << head << "\n";
}

}  // namespace

HtmlTable::HtmlTable(HtmlPage& page, std::string_view kind, std::string_view head,
                     std::string_view restHead)
    : page_(page), rest_(page.codepage()), kind_(kind), restHead_(restHead) {
  openTable(page_, kind_, head);
}

HtmlPage& HtmlTable::row() {
  ++rows_;
  HtmlPage& to = inRest() ? rest_ : page_;
  if (rows_ == 1) to << "<tbody>\n";
  to << "<tr>";
  return to;
}

void HtmlTable::close(std::string_view foot) {
  if (rows_ > 0) page_ << "</tbody>\n";
  page_ << foot << "</table></div>\n";
  if (!inRest()) return;
  // The rest goes on counting where the shown rows stopped.
  page_ << "<details><summary>Rows " << SHOWN_ROWS + 1 << "&ndash;";
  page_.figure(rows_) << "</summary>\n";
  openTable(page_, kind_, restHead_);
  page_ << "<tbody style=\"counter-reset:row " << SHOWN_ROWS << "\">\n"
        << rest_.html() << "</tbody>\n</table></div></details>\n";
}

}  // namespace arvelt

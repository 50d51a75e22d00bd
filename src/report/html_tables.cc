#include "report/html_tables.h"

#include <cctype>
#include <string_view>

#include "report/html_table.h"

namespace arvelt {

namespace {

// The place of a top table on the page: its title in lower case, words
// joined by '-' ("sorted-by-from").
std::string sectionId(const char* title) {
  std::string id;
  for (const char* c = title; *c != '\0'; ++c) {
    id += *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return id;
}

}  // namespace

// The rows' cells are left open: the next <td>, <tr> or </tbody> ends
// them, which keeps the markup of a long table to little more than its
// texts and figures.

void printHtmlNameTable(HtmlPage& page, const SortedList<UserStat>& users,
                        const NameTableSums& sums, bool quotes, std::string_view remark) {
  openHtmlSection(page, "sorted-by-name", "Sorted by name", "");
  page << remark;
  std::string head =
      "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">Name</th>"
      "<th class=\"n\" scope=\"col\">From</th><th class=\"n\" scope=\"col\">To</th>"
      "<th class=\"n\" scope=\"col\">Total</th><th class=\"n\" scope=\"col\">Write</th>";
  if (quotes) {
    head += "<th class=\"n\" scope=\"col\">Quote</th><th class=\"n\" scope=\"col\">Q%</th>";
  }
  head += "</tr></thead>";
  HtmlTable table(page, "", head, head);
  for (const UserStat* user : users) {
    HtmlPage& row = table.row();
    row << "<td>";
    row.text(user->name) << "<td>";
    row.figure(user->fromCount) << "<td>";
    row.figure(user->toCount) << "<td>";
    row.figure(user->total) << "<td>";
    row.figure(user->writtenBytes);
    if (quotes) {
      row << "<td>";
      row.figure(user->quotedBytes) << "<td>";
      row.figure(user->quotePercent);
    }
    row << "\n";
  }
  HtmlPage foot(page.codepage());
  foot << "<tfoot><tr><th scope=\"row\" colspan=\"2\">TOTAL</th><td>";
  foot.figure(sums.from) << "</td><td>";
  foot.figure(sums.to) << "</td><td colspan=\"" << (quotes ? 4 : 2) << "\"></td></tr></tfoot>\n";
  table.close(foot.html());
  page << "</section>\n";
}

void printHtmlTopTable(HtmlPage& page, const TopTable& section, const std::string& note) {
  openHtmlSection(page, sectionId(section.title).c_str(), section.title, note);
  std::string head =
      "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">Name</th>"
      "<th class=\"n\" scope=\"col\">";
  head += std::string_view(section.columnTitle).substr(section.columnTitle[0] == ' ');
  head += "</th>";
  std::string restHead = head + "</tr></thead>";
  head += "<th scope=\"col\" class=\"bar\">Bar</th></tr></thead>";
  HtmlTable table(page, "top", head, restHead);
  // As in the text table: the first user's figure, the largest, is the
  // scale, and users whose figure is 0 take no row and no number.
  int32_t limit = rowLimit(section.topCount);
  int32_t k = 1;
  uint32_t scale = 0;
  for (const UserStat* user : section.list) {
    if (k > limit) break;
    int64_t value = topTableFigure(*user, section.figure);
    if (k == 1) scale = static_cast<uint32_t>(value);
    if (value == 0) continue;
    HtmlPage& row = table.row();
    row << "<td>";
    row.text(user->name) << "<td>";
    row.figure(value);
    if (!table.inRest()) {
      row << "<td><div style=\"width:" << barCells(100, static_cast<uint32_t>(value), scale)
          << "%\"></div>";
    }
    row << "\n";
    ++k;
  }
  table.close("");
  page << "</section>\n";
}

void printHtmlSubjectTable(HtmlPage& page, const char* id, const char* title,
                           const std::string& note, const SortedList<SubjectStat>& list,
                           int32_t limit) {
  openHtmlSection(page, id, title, note);
  const char* head =
      "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">Subject</th>"
      "<th class=\"n\" scope=\"col\">Total</th></tr></thead>";
  HtmlTable table(page, "", head, head);
  int32_t number = 1;
  for (auto item = list.begin(); item != list.end() && number <= limit; ++item, ++number) {
    const SubjectStat* subject = *item;
    HtmlPage& row = table.row();
    row << "<td>";
    row.text(subject->subject) << "<td>";
    row.figure(subject->count) << "\n";
  }
  table.close("");
  page << "</section>\n";
}

void printHtmlOriginTable(HtmlPage& page, const OriginTable& table, const std::string& note) {
  openHtmlSection(page, table.id, table.title, note);
  if (table.cannotTell != nullptr) {
    page << "<p>" << table.cannotTell << "</p>\n</section>\n";
    return;
  }
  std::string head = "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">";
  head += table.labelTitle;
  head += "</th>";
  for (const char* title : table.columnTitles) {
    head += "<th class=\"n\" scope=\"col\">";
    head += title;
    head += "</th>";
  }
  std::string restHead = head + "</tr></thead>";
  head += "<th scope=\"col\" class=\"bar\">Bar</th></tr></thead>";
  HtmlTable rows(page, "top", head, restHead);
  int32_t limit = rowLimit(table.topCount);
  int32_t k = 1;
  uint32_t scale = 0;
  for (const OriginRow& origin : table.rows) {
    if (k > limit) break;
    int64_t value = origin.figures[0];
    if (k == 1) scale = static_cast<uint32_t>(value);
    if (value == 0) continue;
    HtmlPage& row = rows.row();
    row << "<td>";
    row.text(origin.label);
    if (origin.versions != nullptr && !origin.versions->empty()) {
      row << "<ul class=\"versions\">";
      for (const auto& [version, messages] : *origin.versions) {
        row << "<li>";
        if (version.empty()) {
          row << "(no version)";
        } else {
          row.text(version);
        }
        row << ": ";
        row.figure(messages) << "</li>";
      }
      row << "</ul>";
    }
    for (int64_t figure : origin.figures) {
      row << "<td>";
      row.figure(figure);
    }
    if (!rows.inRest()) {
      row << "<td><div style=\"width:" << barCells(100, static_cast<uint32_t>(value), scale)
          << "%\"></div>";
    }
    row << "\n";
    ++k;
  }
  rows.close("");
  if (table.unknownTitle != nullptr && table.unknown != 0) {
    page << "<p class=\"note\">" << table.unknownTitle << ": ";
    page.figure(table.unknown) << "</p>\n";
  }
  page << "</section>\n";
}

}  // namespace arvelt

#include "report/html_tables.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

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

// The heads of a ranked table with a bar column: the shown rows' with the
// bar, the rest's without it.
struct BarTableHeads {
  std::string shown;
  std::string rest;
};

BarTableHeads barTableHeads(const char* labelTitle, const std::vector<const char*>& columnTitles) {
  std::string head = "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">";
  head += labelTitle;
  head += "</th>";
  for (const char* title : columnTitles) {
    head += "<th class=\"n\" scope=\"col\">";
    head += title;
    head += "</th>";
  }
  return {head + "<th scope=\"col\" class=\"bar\">Bar</th></tr></thead>", head + "</tr></thead>"};
}

// The bar cell of a shown row, drawn by the style sheet as the cell's
// background |--w| wide; the rest's rows have none.
void barCell(const HtmlTable& table, HtmlPage& row, int64_t value, uint32_t scale) {
  if (!table.inRest()) {
    row << "<td style=\"--w:" << barCells(100, static_cast<uint32_t>(value), scale) << "%\">";
  }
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
  // The text table's column titles are right-aligned by a leading blank.
  BarTableHeads heads =
      barTableHeads("Name", {section.columnTitle + (section.columnTitle[0] == ' ')});
  HtmlTable table(page, "top", heads.shown, heads.rest);
  // Message counts and percentages repeat down a long table; sizes in
  // bytes seldom do.
  bool tied = section.figure != TopFigure::kSize;
  // As in the text table: the first user's figure, the largest, is the
  // scale, and users whose figure is 0 take no row and no number.
  forEachRankedRow(
      section.list, section.topCount,
      [&](const UserStat* user) { return topTableFigure(*user, section.figure); },
      [&](int32_t, const UserStat* user, int64_t value, uint32_t scale) {
        if (tied && table.nextInRest()) {
          table.tiedRow(user->name, value);
          return;
        }
        HtmlPage& row = table.row();
        row << "<td>";
        row.text(user->name) << "<td>";
        row.figure(value);
        barCell(table, row, value, scale);
        row << "\n";
      });
  table.close("");
  page << "</section>\n";
}

void printHtmlSubjectTable(HtmlPage& page, const char* id, const char* title,
                           const std::string& note, const SortedList<SubjectStat>& list,
                           int32_t limit, bool byTotal) {
  openHtmlSection(page, id, title, note);
  const char* head =
      "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">Subject</th>"
      "<th class=\"n\" scope=\"col\">Total</th></tr></thead>";
  HtmlTable table(page, "", head, head);
  int32_t number = 1;
  for (auto item = list.begin(); item != list.end() && number <= limit; ++item, ++number) {
    const SubjectStat* subject = *item;
    if (byTotal && table.nextInRest()) {
      table.tiedRow(subject->subject, subject->count);
      continue;
    }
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
  BarTableHeads heads = barTableHeads(table.labelTitle, table.columnTitles);
  HtmlTable rows(page, "top", heads.shown, heads.rest);
  forEachRankedRow(
      table.rows, table.topCount, [](const OriginRow& origin) { return origin.figures[0]; },
      [&](int32_t, const OriginRow& origin, int64_t value, uint32_t scale) {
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
        barCell(rows, row, value, scale);
        row << "\n";
      });
  rows.close("");
  if (table.unknownTitle != nullptr && table.unknown != 0) {
    page << "<p class=\"note\">" << table.unknownTitle << ": ";
    page.figure(table.unknown) << "</p>\n";
  }
  page << "</section>\n";
}

}  // namespace arvelt

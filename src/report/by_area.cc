/*
 * Prints the figures of each area as a box-drawn text table and as an HTML table. Both versions
 * walk the areas in the order given, show an unopened area without figures and take the share from
 * the same function, so the two agree on it. The text version needs a first pass over the tags,
 * since the borders, the header and the rows all depend on one tag width fixed beforehand.
 */
#include "report/by_area.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "report/row_buffer.h"

namespace arvelt {

namespace {

// The widest tag the column takes; longer ones are cut there.
constexpr int TAG_COLUMN_LIMIT = 40;

// |count| box rules (0xC4).
std::string rules(int count) { return std::string(static_cast<std::size_t>(count), '\xC4'); }

// A border line: |left|, the tag column, the figure columns, |right|.
void printBorder(TextSink& out, int tagWidth, char left, char cross, char right) {
  // These widths must match the header string and the cells of the rows in printByArea: a date
  // takes 10, and the last 5 are a number of 4 with the blank behind it.
  static const int FIGURE_WIDTHS[] = {8, 6, 6, 10, 10, 7, 5};
  std::string line(1, left);
  // Two more than the tags take, for the blank on either side of a tag.
  line += rules(tagWidth + 2);
  for (int width : FIGURE_WIDTHS) {
    line.push_back(cross);
    line += rules(width);
  }
  line.push_back(right);
  line.push_back('\n');
  out.write(line);
}

void dayCell(RowBuffer& rows, const std::tm& day) {
  char text[32];
  // tm_mon counts from 0, so March, held as 2, prints as 03. The blanks at both ends are part of
  // the 10 columns.
  std::snprintf(text, sizeof(text), " %02d.%02d.%02d ", day.tm_mday, day.tm_mon + 1,
                shortYear(day.tm_year));
  rows.left(text, 10);
}

}  // namespace

int64_t areaSharePercent(const AreaFigures& area, int32_t allMessages) {
  if (allMessages <= 0 || area.messages <= 0) return 0;
  // Widened before the multiplication: 30,000,000 messages times 100 would overflow 32 bits.
  // Truncation means the shares need not add up to 100: three areas with one message each show 33
  // apiece.
  return static_cast<int64_t>(area.messages) * 100 / allMessages;
}

void printByArea(const std::vector<AreaFigures>& areas, int32_t allMessages, TextSink& out) {
  // Starts at the length of the heading "Area", so that short tags cannot make the column narrower
  // than its title. A longest tag of 12 gives 12, one of 50 gives TAG_COLUMN_LIMIT.
  int tagWidth = 4;
  for (const AreaFigures& area : areas) {
    tagWidth = std::max(tagWidth,
                        static_cast<int>(std::min<std::size_t>(area.tag.size(), TAG_COLUMN_LIMIT)));
  }
  out.print("\n ---- By area.\n");
  printBorder(out, tagWidth, '\xDA', '\xC2', '\xBF');
  out.print(
      "\xB3 %-*s \xB3Messages\xB3 Users\xB3  Days\xB3   First  \xB3   Last   \xB3Per day\xB3"
      "  %%  \xB3\n",
      tagWidth, "Area");
  printBorder(out, tagWidth, '\xC3', '\xC5', '\xB4');
  {
    // The row buffer's scope closes before the bottom border goes straight to the same sink, so
    // that no row can still be waiting in it by then.
    RowBuffer rows(out);
    for (const AreaFigures& area : areas) {
      rows.text("\xB3 ");
      rows.printableLeft(area.tag, tagWidth, tagWidth);
      rows.text(" \xB3");
      // The fixed text stands in for all seven figure cells and ends the row, so its blanks have
      // to follow any change to FIGURE_WIDTHS.
      if (!area.opened) {
        rows.text(
            "   -    \xB3      \xB3      \xB3          \xB3          \xB3       \xB3     \xB3\n");
        continue;
      }
      rows.number(area.messages, 8);
      rows.text("\xB3");
      rows.number(area.users, 6);
      rows.text("\xB3");
      rows.number(area.days, 6);
      rows.text("\xB3");
      // Without messages there is no first or last day to show; blanks of the same width keep the
      // later columns in place.
      if (area.messages != 0) {
        dayCell(rows, area.firstDay);
        rows.text("\xB3");
        dayCell(rows, area.lastDay);
      } else {
        rows.left("", 10);
        rows.text("\xB3");
        rows.left("", 10);
      }
      rows.text("\xB3");
      rows.number(area.perDay, 7);
      rows.text("\xB3");
      rows.number(areaSharePercent(area, allMessages), 4);
      rows.text(" \xB3\n");
    }
  }
  printBorder(out, tagWidth, '\xC0', '\xC1', '\xD9');
}

void printHtmlByArea(HtmlPage& page, const std::vector<AreaFigures>& areas, int32_t allMessages) {
  openHtmlSection(page, "by-area", "By area", "");
  page << "<div class=\"scroll\"><table>\n<thead><tr><th>Area</th><th class=\"n\">Messages</th>"
          "<th class=\"n\">Users</th><th class=\"n\">Days</th><th>First</th><th>Last</th>"
          "<th class=\"n\">Per day</th><th class=\"n\">Share</th></tr></thead>\n<tbody>\n";
  for (const AreaFigures& area : areas) {
    page << "<tr><td class=\"t\">";
    page.text(area.tag) << "</td>";
    if (!area.opened) {
      // Spans the seven columns behind the tag; a column added to the header changes this number
      // too.
      page << "<td colspan=\"7\">Can't open area</td></tr>\n";
      continue;
    }
    page << "<td class=\"n\">" << area.messages << "</td><td class=\"n\">" << area.users
         << "</td><td class=\"n\">" << area.days << "</td><td>";
    if (area.messages != 0) {
      page << "<time>";
      page.date(area.firstDay) << "</time></td><td><time>";
      page.date(area.lastDay) << "</time>";
    } else {
      // The first date cell was opened above and the second is closed below, so this branch
      // supplies just the boundary between them.
      page << "</td><td>";
    }
    page << "</td><td class=\"n\">" << area.perDay << "</td><td class=\"n\">"
         << areaSharePercent(area, allMessages) << "&nbsp;%</td></tr>\n";
  }
  page << "</tbody>\n</table></div>\n</section>\n";
}

}  // namespace arvelt

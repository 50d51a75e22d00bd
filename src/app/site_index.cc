/*
 * Builds the two index texts of a site as strings in memory; writing them out is left to the
 * caller. Both go through the areas in the order busiestFirst() gives and branch on whether an
 * area was opened. Both also need the node's finished report: the page takes the table into it,
 * while the JSON document embeds it as its last member. Shares are reckoned from the message total
 * passed in, not from a sum over the areas.
 */
#include "app/site_index.h"

#include <algorithm>
#include <cstdio>

#include "report/by_area.h"
#include "report/html_page.h"
#include "report/json_report.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

constexpr int CHART_WIDTH = 120;
constexpr int CHART_HEIGHT = 24;
constexpr uint32_t DAY = 86400;
constexpr const char* SPARK_STYLE = "svg.spark rect{fill:#3b6ea5}\ntr.unread td{color:#a00}\n";

std::string isoDate(const std::tm& day) {
  char text[48];
  // std::tm counts years from 1900 and months from 0, so year 95, month 0, day 7 prints as
  // "1995-01-07".
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1,
                day.tm_mday);
  return text;
}

std::string quotedDate(const std::tm& day) {
  std::string text = "\"";
  text.append(isoDate(day)).push_back('"');
  return text;
}

}  // namespace

// The pointers returned point into |areas|, which must outlive them and not be resized meanwhile.
std::vector<const SiteArea*> busiestFirst(const std::vector<SiteArea>& areas) {
  std::vector<const SiteArea*> order;
  for (const SiteArea& area : areas) order.push_back(&area);
  // An opened area with 0 messages still comes before an unopened one. The stable sort leaves
  // equal counts in list order, so counts of 5, 9 and 5 come out as 9, the first 5, the second 5.
  std::stable_sort(order.begin(), order.end(), [](const SiteArea* a, const SiteArea* b) {
    if (a->figures.opened != b->figures.opened) return a->figures.opened;
    return a->figures.messages > b->figures.messages;
  });
  return order;
}

std::string messagesPerDayChart(const AreaFigures& figures) {
  std::string svg = "<svg class=\"spark\" width=\"" + std::to_string(CHART_WIDTH) + "\" height=\"" +
                    std::to_string(CHART_HEIGHT) + "\" viewBox=\"0 0 " +
                    std::to_string(CHART_WIDTH) + " " + std::to_string(CHART_HEIGHT) +
                    "\" role=\"img\" aria-label=\"messages per day\">";
  const auto& days = figures.dayCounts;
  if (!days.empty()) {
    uint32_t first = days.front().first;
    // Needs dayCounts in ascending order, as its first and last entries bound the range. Both end
    // days count: entries two days apart give a span of 3.
    uint32_t span = (days.back().first - first) / DAY + 1;
    int32_t most = 1;
    for (const auto& day : days) most = std::max(most, day.second);
    for (const auto& day : days) {
      // Each day its column: the columns share the width, at least one
      // unit each, and rise with the day's share of the busiest day.
      uint32_t index = (day.first - first) / DAY;
      double x = static_cast<double>(index) * CHART_WIDTH / span;
      double width = std::max(1.0, static_cast<double>(CHART_WIDTH) / span);
      // With a span of 3 the columns are 40 wide and the third starts at x 80. A day of 5 messages
      // against a busiest day of 10 is 12 high and starts at y 12, since y grows downward in SVG.
      // Over 240 days the width would be 0.5 and is raised to 1, so neighbouring columns overlap.
      double height = std::max(1.0, static_cast<double>(day.second) * CHART_HEIGHT / most);
      char rect[160];
      std::snprintf(rect, sizeof(rect),
                    "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"/>", x,
                    CHART_HEIGHT - height, width, height);
      svg += rect;
    }
  }
  svg += "</svg>";
  return svg;
}

std::string siteIndexPage(const std::vector<SiteArea>& areas, int32_t allMessages,
                          const std::string& nodePage) {
  std::string table =
      "<section id=\"areas\">\n<h2>Areas</h2>\n<div class=\"scroll\"><table>\n<thead><tr>"
      "<th>Area</th><th class=\"n\">Messages</th><th class=\"n\">Users</th>"
      "<th class=\"n\">Days</th><th>First</th><th>Last</th><th class=\"n\">Per day</th>"
      "<th class=\"n\">Share</th><th>Messages per day</th></tr></thead>\n<tbody>\n";
  for (const SiteArea* area : busiestFirst(areas)) {
    const AreaFigures& f = area->figures;
    std::string tag = htmlText(f.tag, 0);
    // The tag's cell and one cell across 8 columns fill the nine columns of the heading.
    if (!f.opened) {
      table += "<tr class=\"unread\"><td class=\"t\">" + tag +
               "</td><td colspan=\"8\">Can't open area</td></tr>\n";
      continue;
    }
    table += "<tr><td class=\"t\"><a href=\"" + area->fileName + ".html\">" + tag +
             "</a></td><td class=\"n\">" + std::to_string(f.messages) + "</td><td class=\"n\">" +
             std::to_string(f.users) + "</td><td class=\"n\">" + std::to_string(f.days) +
             "</td><td>";
    if (f.messages != 0) {
      table += "<time>" + isoDate(f.firstDay) + "</time></td><td><time>" + isoDate(f.lastDay) +
               "</time>";
    } else {
      // Without messages there is no first or last day to show; two empty cells keep the later
      // columns in line.
      table += "</td><td>";
    }
    table += "</td><td class=\"n\">" + std::to_string(f.perDay) + "</td><td class=\"n\">" +
             std::to_string(areaSharePercent(f, allMessages)) + "&nbsp;%</td><td>" +
             messagesPerDayChart(f) + "</td></tr>\n";
  }
  table += "</tbody>\n</table></div>\n</section>\n";
  // The node's page with the table at the top of its <main>, and the
  // table's own look beside the page's.
  std::string page = nodePage;
  std::size_t style = page.find("</style>");
  if (style != std::string::npos) page.insert(style, SPARK_STYLE);
  // Searched only after the style went in, since that insertion shifts what follows it; 7 is the
  // length of "<main>\n".
  std::size_t main = page.find("<main>\n");
  std::size_t at = main == std::string::npos ? 0 : main + 7;
  page.insert(at, table);
  return page;
}

std::string siteIndexDocument(const std::vector<SiteArea>& areas, int32_t allMessages,
                              const std::string& listPath, const std::string& nodeDocument,
                              int codepage) {
  std::string out = "{\n  \"program\": \"arvelt-site\",\n  \"version\": ";
  appendJsonString(out, versionNumber(), 0);
  out += ",\n  \"list\": ";
  appendJsonString(out, listPath, codepage);
  out += ",\n  \"areas\": [";
  const char* separator = "\n    ";
  for (const SiteArea* area : busiestFirst(areas)) {
    const AreaFigures& f = area->figures;
    out += separator;
    separator = ",\n    ";
    out += "{\"tag\": ";
    appendJsonString(out, f.tag, codepage);
    out += f.opened ? ", \"opened\": true" : ", \"opened\": false";
    if (f.opened) {
      out += ", \"page\": \"" + area->fileName + ".html\", \"json\": \"" + area->fileName +
             ".json\", \"text\": \"" + area->fileName + ".txt\"";
      out += ", \"messages\": " + std::to_string(f.messages) +
             ", \"users\": " + std::to_string(f.users) + ", \"days\": " + std::to_string(f.days);
      out += ", \"first\": ";
      out += f.messages != 0 ? quotedDate(f.firstDay) : std::string("null");
      out += ", \"last\": ";
      out += f.messages != 0 ? quotedDate(f.lastDay) : std::string("null");
      out += ", \"messagesPerDay\": " + std::to_string(f.perDay) +
             ", \"sharePercent\": " + std::to_string(areaSharePercent(f, allMessages));
    }
    out += "}";
  }
  // With no areas no separator was written, so the bracket closes on the line it was opened on.
  out += areas.empty() ? "],\n" : "\n  ],\n";
  // Pasted in as it stands, so it must be a complete JSON value; its closing newlines are dropped
  // to let the outer brace follow neatly.
  std::string node = nodeDocument;
  while (!node.empty() && node.back() == '\n') node.pop_back();
  out += "  \"node\": " + node + "\n}\n";
  return out;
}

}  // namespace arvelt

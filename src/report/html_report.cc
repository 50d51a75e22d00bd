#include "report/html_report.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/dates.h"
#include "common/flavor.h"
#include "common/utf8_text.h"
#include "report/report_figures.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

// The page's own look: readable on a phone (tables scroll sideways, charts
// scale to the width), and in print (no scrolling, bars keep their colour).
constexpr const char* STYLE =
    "body{font-family:system-ui,sans-serif;color:#222;background:#fff;margin:0 auto;"
    "max-width:60rem;padding:0 .75rem 1rem;line-height:1.35}\n"
    "h1{font-size:1.35rem;overflow-wrap:anywhere}\n"
    "h2{font-size:1.1rem;margin:1.5rem 0 .4rem;border-bottom:1px solid #ccc}\n"
    ".note{font-weight:normal;color:#555;font-size:.9em;overflow-wrap:anywhere}\n"
    ".scroll{overflow-x:auto}\n"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:.12rem .5rem;border-bottom:1px solid #e3e3e3;text-align:left;"
    "vertical-align:top}\n"
    "td.n,th.n{text-align:right;white-space:nowrap}\n"
    "td.t{overflow-wrap:anywhere;min-width:8rem}\n"
    "tfoot th,tfoot td{border-top:2px solid #999;font-weight:bold}\n"
    "table.top{width:100%;max-width:44rem}\n"
    "td.bar{width:50%;min-width:5rem}\n"
    ".bar div{height:.8em;margin-top:.25em;background:#3b6ea5;min-width:2px}\n"
    "dl.summary{display:grid;grid-template-columns:max-content auto;gap:.1rem 1rem;margin:0}\n"
    "dl.summary dd{margin:0;font-variant-numeric:tabular-nums;overflow-wrap:anywhere}\n"
    "svg.chart{display:block;width:100%;max-width:44rem;height:auto}\n"
    "svg.chart text{font-family:system-ui,sans-serif;font-size:11px;fill:#222}\n"
    "svg.chart .bar{fill:#3b6ea5}\n"
    "svg.chart .axis{stroke:#555}\n"
    "svg.chart .grid{stroke:#ccc;stroke-dasharray:2 3}\n"
    "svg.chart .missing{fill:#888}\n"
    "footer{margin-top:2rem;color:#555;font-size:.85em}\n"
    "@media print{body{max-width:none;font-size:10pt}.scroll{overflow:visible}"
    "h2{break-after:avoid}tr,svg.chart{break-inside:avoid}"
    ".bar div,svg.chart .bar{print-color-adjust:exact;-webkit-print-color-adjust:exact}}\n";

// Geometry of the charts by day and by weekday: one row of ROW_HEIGHT per
// line, a label column, the count, then the bar of at most BAR_WIDTH.
constexpr int ROW_HEIGHT = 16;
constexpr int COUNT_RIGHT = 128;
constexpr int BAR_LEFT = 136;
constexpr uint32_t BAR_WIDTH = 480;
constexpr int ROWS_CHART_WIDTH = BAR_LEFT + static_cast<int>(BAR_WIDTH) + 8;

// Geometry of an hour chart: a column per hour and ROW_PIXELS per row of
// the text chart's 20, under a band for the counts.
constexpr int HOUR_LEFT = 44;
constexpr int HOUR_STEP = 24;
constexpr int HOUR_BAR = 16;
constexpr int HOUR_TOP = 16;
constexpr int ROW_PIXELS = 10;
constexpr int HOUR_BOTTOM = HOUR_TOP + HOUR_CHART_ROWS * ROW_PIXELS;
constexpr int HOUR_CHART_WIDTH = HOUR_LEFT + 24 * HOUR_STEP + 4;
constexpr int HOUR_CHART_HEIGHT = HOUR_BOTTOM + 22;

const char* const WEEKDAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A weekday number outside 0 to 6 comes only from a date that could not be
// converted; it gets a mark rather than a name from past the table.
const char* weekdayName(int weekday) {
  return weekday >= 0 && weekday < 7 ? WEEKDAY_NAMES[weekday] : "???";
}

// The page as it grows, with the code page its stored texts are in.
class Page {
 public:
  explicit Page(int codepage) : codepage_(codepage) { html_.reserve(1 << 16); }

  // Markup of the page's own, written as it is.
  Page& operator<<(std::string_view markup) {
    html_.append(markup);
    return *this;
  }
  Page& operator<<(int64_t number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof(digits), number);
    html_.append(digits, result.ptr);
    return *this;
  }
  Page& operator<<(int32_t number) { return *this << static_cast<int64_t>(number); }
  Page& operator<<(uint32_t number) { return *this << static_cast<int64_t>(number); }

  // A stored or given text, escaped.
  Page& text(std::string_view bytes) {
    appendHtmlText(html_, bytes, codepage_);
    return *this;
  }

  // A date as ISO 8601, the form web pages and their readers expect.
  Page& date(const std::tm& t) {
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday);
    html_.append(digits);
    return *this;
  }

  const std::string& html() const { return html_; }

 private:
  std::string html_;
  int codepage_;
};

// Opens a section with its heading; |note| (markup already escaped) goes
// beside the title when not empty.
void openSection(Page& page, const char* id, const char* title, const std::string& note) {
  page << "<section id=\"" << id << "\">\n<h2>" << title;
  if (!note.empty()) page << " <span class=\"note\">" << note << "</span>";
  page << "</h2>\n";
}

std::string escaped(std::string_view text, int codepage) {
  std::string out;
  appendHtmlText(out, text, codepage);
  return out;
}

// The chosen user seen from one side of a table ("To: Name"), "" when no
// user was chosen.
std::string userNote(const RunSettings& settings, const char* side) {
  if (!settings.userName) return "";
  return std::string(side) + ": " + escaped(*settings.userName, settings.utf8Codepage);
}

void appendNote(std::string& note, const std::string& part) {
  if (part.empty()) return;
  if (!note.empty()) note += " &middot; ";
  note += part;
}

std::string topNote(int32_t topCount, const char* word) {
  if (topCount == NO_LIMIT) return "";
  // A negative top count shows as the unsigned number it was read as.
  return std::string(word) + " " + std::to_string(static_cast<uint32_t>(topCount));
}

void printSummary(Page& page, RunTotals& totals, const RunSettings& settings) {
  std::string note;
  if (settings.echoTag) note = "Area: " + escaped(*settings.echoTag, settings.utf8Codepage);
  appendNote(note, userNote(settings, "User"));
  openSection(page, "summary", "Summary", note);
  page << "<dl class=\"summary\">\n";
  DayStat* newest = totals.days.first();
  DayStat* oldest = totals.days.last();
  if (newest != nullptr) {
    page << "<dt>Period</dt><dd><time>";
    page.date(oldest->date) << "</time> &ndash; <time>";
    page.date(newest->date) << "</time></dd>\n";
  }
  page << "<dt>Messages</dt><dd>" << totals.messageCount << "</dd>\n";
  page << "<dt>Users</dt><dd>" << totals.users.count() << "</dd>\n";
  uint32_t days = daysOfPeriod(totals);
  if (days != 0) {
    page << "<dt>Days</dt><dd>" << static_cast<int32_t>(days) << "</dd>\n";
    page << "<dt>Msg per day</dt><dd>" << messagesPerDay(totals) << "</dd>\n";
  }
  if (settings.countText) {
    page << "<dt>Count: &ldquo;";
    page.text(*settings.countText) << "&rdquo;</dt><dd>" << totals.countHits << "</dd>\n";
  }
  page << "</dl>\n</section>\n";
}

void printNameTable(Page& page, SortedList<UserStat>& users) {
  openSection(page, "sorted-by-name", "Sorted by name", "");
  page << "<div class=\"scroll\"><table>\n<thead><tr><th class=\"n\" scope=\"col\">#</th>"
          "<th scope=\"col\">Name</th><th class=\"n\" scope=\"col\">From</th>"
          "<th class=\"n\" scope=\"col\">To</th><th class=\"n\" scope=\"col\">Total</th>"
          "<th class=\"n\" scope=\"col\">Write</th><th class=\"n\" scope=\"col\">Quote</th>"
          "<th class=\"n\" scope=\"col\">Q%</th></tr></thead>\n<tbody>\n";
  int32_t number = 1;
  for (UserStat* user = users.first(); user != nullptr; user = users.next(), ++number) {
    page << "<tr><td class=\"n\">" << number << "</td><td class=\"t\">";
    page.text(user->name) << "</td><td class=\"n\">" << user->fromCount << "</td><td class=\"n\">"
                          << user->toCount << "</td><td class=\"n\">" << user->total
                          << "</td><td class=\"n\">" << user->writtenBytes
                          << "</td><td class=\"n\">" << user->quotedBytes << "</td><td class=\"n\">"
                          << user->quotePercent << "</td></tr>\n";
  }
  NameTableSums sums = nameTableSums(users);
  page << "</tbody>\n<tfoot><tr><th scope=\"row\" colspan=\"2\">TOTAL</th><td class=\"n\">"
       << sums.from << "</td><td class=\"n\">" << sums.to
       << "</td><td colspan=\"4\"></td></tr></tfoot>\n</table></div>\n</section>\n";
}

// Ends a table opened with its head and the section it is in. A table
// without rows (a top count of 0, or no non-zero figure) keeps its head
// and has no body, which would be an empty element.
void closeTable(Page& page, bool hasRows) {
  if (hasRows) page << "</tbody>\n";
  page << "</table></div>\n</section>\n";
}

// One of the five top tables: its place, title, the side from which the
// chosen user appears in it (nullptr: not shown), list, column, key, limit.
struct TopSection {
  bool enabled;
  const char* id;
  const char* title;
  const char* userSide;
  SortedList<UserStat>& list;
  const char* columnTitle;
  char key;
  int32_t topCount;
};

void printTopTable(Page& page, const TopSection& section, const RunSettings& settings) {
  std::string note;
  if (section.userSide != nullptr) note = userNote(settings, section.userSide);
  appendNote(note, topNote(section.topCount, "Top"));
  openSection(page, section.id, section.title, note);
  page << "<div class=\"scroll\"><table class=\"top\">\n<thead><tr><th class=\"n\" "
          "scope=\"col\">#</th>"
          "<th scope=\"col\">Name</th><th class=\"n\" scope=\"col\">"
       << section.columnTitle << "</th><th scope=\"col\">Bar</th></tr></thead>\n";
  // As in the text table: the first user's figure, the largest, is the
  // scale, and users whose figure is 0 take no row and no number.
  int32_t limit = rowLimit(section.topCount);
  int32_t k = 1;
  uint32_t scale = 0;
  for (UserStat* user = section.list.first(); user != nullptr && k <= limit;
       user = section.list.next()) {
    int64_t value = topTableFigure(*user, section.key);
    if (k == 1) scale = static_cast<uint32_t>(value);
    if (value == 0) continue;
    if (k == 1) page << "<tbody>\n";
    page << "<tr><td class=\"n\">" << k << "</td><td class=\"t\">";
    page.text(user->name) << "</td><td class=\"n\">" << value
                          << "</td><td class=\"bar\"><div style=\"width:"
                          << barCells(100, static_cast<uint32_t>(value), scale)
                          << "%\"></div></td></tr>\n";
    ++k;
  }
  closeTable(page, k > 1);
}

void printSubjectTable(Page& page, const char* id, const char* title, const std::string& note,
                       SortedList<SubjectStat>& list, int32_t limit) {
  openSection(page, id, title, note);
  page << "<div class=\"scroll\"><table>\n<thead><tr><th class=\"n\" scope=\"col\">#</th>"
          "<th scope=\"col\">Subject</th><th class=\"n\" scope=\"col\">Total</th></tr></thead>\n";
  int32_t number = 1;
  for (SubjectStat* subject = list.first(); subject != nullptr && number <= limit;
       subject = list.next(), ++number) {
    if (number == 1) page << "<tbody>\n";
    page << "<tr><td class=\"n\">" << number << "</td><td class=\"t\">";
    page.text(subject->subject) << "</td><td class=\"n\">" << subject->count << "</td></tr>\n";
  }
  closeTable(page, number > 1);
}

// One line of a chart of rows: a day or weekday with its count and bar, a
// missing day shown by its date alone, or the break of a longer gap.
struct ChartRow {
  enum Kind { COUNTED, MISSING, BREAK } kind;
  std::tm date;         // COUNTED and MISSING days
  const char* weekday;  // the weekday chart's label
  int32_t count;        // COUNTED
};

void openRowsChart(Page& page, const char* label, size_t rows) {
  int32_t height = static_cast<int32_t>(rows) * ROW_HEIGHT + 4;
  page << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
       << ROWS_CHART_WIDTH << " " << height << "\" role=\"img\" aria-label=\"" << label
       << "\">\n<line class=\"axis\" x1=\"" << BAR_LEFT - 1 << "\" y1=\"0\" x2=\"" << BAR_LEFT - 1
       << "\" y2=\"" << height << "\"/>\n";
}

// Draws |rows| under each other; |scale| is the largest count, whose bar
// is BAR_WIDTH long.
void printRows(Page& page, const std::vector<ChartRow>& rows, uint32_t scale) {
  int32_t y = 0;
  for (const ChartRow& row : rows) {
    int32_t baseline = y + 12;
    if (row.kind == ChartRow::BREAK) {
      page << "<text class=\"missing\" x=\"" << COUNT_RIGHT / 2 << "\" y=\"" << baseline
           << "\" text-anchor=\"middle\">&#8942;</text>\n";
      y += ROW_HEIGHT;
      continue;
    }
    const char* klass = row.kind == ChartRow::MISSING ? " class=\"missing\"" : "";
    page << "<text" << klass << " x=\"0\" y=\"" << baseline << "\">";
    if (row.weekday != nullptr) {
      page << row.weekday;
    } else {
      page.date(row.date) << " " << weekdayName(row.date.tm_wday);
    }
    page << "</text>\n";
    if (row.kind == ChartRow::COUNTED) {
      uint32_t value = static_cast<uint32_t>(row.count);
      uint32_t width = barCells(BAR_WIDTH, value, scale);
      // A count too small for a pixel still shows, as '┌' does in the text.
      if (width == 0 && value != 0) width = 2;
      page << "<text x=\"" << COUNT_RIGHT << "\" y=\"" << baseline << "\" text-anchor=\"end\">"
           << row.count << "</text>\n<rect class=\"bar\" x=\"" << BAR_LEFT << "\" y=\"" << y + 3
           << "\" width=\"" << width << "\" height=\"10\"><title>";
      if (row.weekday != nullptr) {
        page << row.weekday;
      } else {
        page.date(row.date);
      }
      page << ": " << row.count << "</title></rect>\n";
    }
    y += ROW_HEIGHT;
  }
  page << "</svg>\n";
}

void printByDays(Page& page, RunTotals& totals, const RunSettings& settings) {
  SortedList<DayStat>& days = totals.days;
  int32_t scale = 0;
  for (DayStat* day = days.first(); day != nullptr; day = days.next()) {
    scale = std::max(scale, day->count);
  }
  // Oldest first, with the same lines between two days as the text chart.
  std::vector<ChartRow> rows;
  DayStat* day = days.last();
  while (day != nullptr) {
    rows.push_back({ChartRow::COUNTED, day->date, nullptr, day->count});
    DayStat* newer = days.previous();
    if (newer != nullptr) {
      uint32_t gap = daysBetween(*day, *newer);
      if (gap < 1 || gap > LONGEST_FILLED_GAP) {
        rows.push_back({ChartRow::BREAK, {}, nullptr, 0});
      } else {
        CalendarSeconds seconds = dayStart(*day);
        for (uint32_t missing = 1; missing < gap; ++missing) {
          seconds += DAY_SECONDS;
          rows.push_back({ChartRow::MISSING, secondsToTimeCopy(seconds), nullptr, 0});
        }
      }
    }
    day = newer;
  }
  openSection(page, "by-days", "By days", userNote(settings, "User"));
  openRowsChart(page, "Messages by day", rows.size());
  printRows(page, rows, static_cast<uint32_t>(scale));
  page << "</section>\n";
}

void printByWDay(Page& page, const RunTotals& totals, const RunSettings& settings) {
  int32_t scale = std::max(0, *std::max_element(totals.weekdayCounts, totals.weekdayCounts + 7));
  std::vector<ChartRow> rows;
  for (int weekday = 0; weekday < 7; ++weekday) {
    rows.push_back({ChartRow::COUNTED, {}, WEEKDAY_NAMES[weekday], totals.weekdayCounts[weekday]});
  }
  openSection(page, "by-wday", "By WDay", userNote(settings, "User"));
  openRowsChart(page, "Messages by weekday", rows.size());
  printRows(page, rows, static_cast<uint32_t>(scale));
  page << "</section>\n";
}

// The hour chart of |counts|, or nothing at all when the text report
// leaves it out.
void printHours(Page& page, const int32_t counts[24], const char* id, const char* title,
                const std::string& note) {
  HourChartScale scale = hourChartScale(counts);
  if (scale.sum == 0 || scale.full == 0) return;
  openSection(page, id, title, note);
  page << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
       << HOUR_CHART_WIDTH << " " << HOUR_CHART_HEIGHT << "\" role=\"img\" aria-label=\"" << title
       << "\">\n";
  // The labelled rows of the text chart, as grid lines with their share of
  // all messages.
  for (int row = HOUR_CHART_ROWS; row >= 5; row -= 5) {
    int32_t y = HOUR_BOTTOM - row * ROW_PIXELS;
    page << "<line class=\"grid\" x1=\"" << HOUR_LEFT - 4 << "\" y1=\"" << y << "\" x2=\""
         << HOUR_CHART_WIDTH << "\" y2=\"" << y << "\"/>\n<text x=\"" << HOUR_LEFT - 6 << "\" y=\""
         << y + 4 << "\" text-anchor=\"end\">" << hourChartLabel(scale, row) << "%</text>\n";
  }
  for (int32_t hour = 0; hour < 24; ++hour) {
    int32_t count = counts[hour];
    int64_t rows = std::clamp<int64_t>(hourChartRows(scale, count), 0, HOUR_CHART_ROWS);
    int32_t height = static_cast<int32_t>(rows) * ROW_PIXELS;
    int32_t x = HOUR_LEFT + hour * HOUR_STEP;
    page << "<rect class=\"bar\" x=\"" << x << "\" y=\"" << HOUR_BOTTOM - height << "\" width=\""
         << HOUR_BAR << "\" height=\"" << height << "\"><title>" << hour << ":00: " << count
         << "</title></rect>\n";
    int32_t middle = x + HOUR_BAR / 2;
    if (count != 0) {
      page << "<text x=\"" << middle << "\" y=\"" << HOUR_BOTTOM - height - 3
           << "\" text-anchor=\"middle\">" << count << "</text>\n";
    }
    page << "<text x=\"" << middle << "\" y=\"" << HOUR_BOTTOM + 15 << "\" text-anchor=\"middle\">"
         << hour << "</text>\n";
  }
  page << "<line class=\"axis\" x1=\"" << HOUR_LEFT - 4 << "\" y1=\"" << HOUR_BOTTOM << "\" x2=\""
       << HOUR_CHART_WIDTH << "\" y2=\"" << HOUR_BOTTOM << "\"/>\n</svg>\n</section>\n";
}

}  // namespace

void appendHtmlText(std::string& page, std::string_view text, int codepage) {
  std::string utf8;
  appendAsUtf8(utf8, text, codepage);
  // The converted upper half holds no byte below 0x80, so only the ASCII
  // bytes need looking at.
  for (char c : utf8) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        page += "&amp;";
        break;
      case '<':
        page += "&lt;";
        break;
      case '>':
        page += "&gt;";
        break;
      case '"':
        page += "&quot;";
        break;
      case '\'':
        page += "&#39;";
        break;
      default:
        page += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
  }
}

void printHtmlReport(RunTotals& totals, const BaseSelection& selection, const RunSettings& settings,
                     TextSink& out) {
  int codepage = settings.utf8Codepage;
  Page page(codepage);
  // The area and the user, as the title and the top heading name them.
  std::string heading = "Statistics of " + escaped(areaDescription(selection), codepage);
  if (settings.echoTag) heading += ", area " + escaped(*settings.echoTag, codepage);
  if (settings.userName) heading += ", user " + escaped(*settings.userName, codepage);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<title>"
       << heading << "</title>\n<style>\n"
       << STYLE << "</style>\n</head>\n<body>\n<header>\n<h1>" << heading
       << "</h1>\n</header>\n<main>\n";
  size_t empty = page.html().size();

  if (settings.summary && totals.messageCount != 0) printSummary(page, totals, settings);
  if (settings.sortByName && totals.users.count() != 0) printNameTable(page, totals.users);

  // The From table follows its view alone: the view exists only when its
  // switch is on.
  TopSection sections[] = {
      {true, "sorted-by-from", "Sorted by From", "To", totals.usersByFrom, "From", 'F',
       settings.topByFrom},
      {settings.sortByTo, "sorted-by-to", "Sorted by To", "From", totals.usersByTo, "To", 'T',
       settings.topByTo},
      {settings.sortByTotal, "sorted-by-total", "Sorted by Total", nullptr, totals.usersByTotal,
       "Total", 'O', settings.topByTotal},
      {settings.sortBySize, "sorted-by-size", "Sorted by Size", "To", totals.usersBySize, "Size",
       'W', settings.topBySize},
      {settings.sortByQPercent, "sorted-by-qpercent", "Sorted by QPercent", "To",
       totals.usersByQPercent, "Q%", 'Q', settings.topByQPercent},
  };
  for (const TopSection& section : sections) {
    if (section.enabled && section.list.count() != 0) printTopTable(page, section, settings);
  }

  if (settings.subjesByName && totals.subjects.count() != 0) {
    // Every subject: this table has no top count.
    printSubjectTable(page, "subjes-by-name", "Subjes by name", "", totals.subjects,
                      rowLimit(NO_LIMIT));
  }
  if (settings.subjesByTotal && totals.subjectsByTotal.count() != 0) {
    printSubjectTable(page, "subjes-by-total", "Subjes by Total",
                      topNote(settings.topSubjesByTotal, "Top:"), totals.subjectsByTotal,
                      rowLimit(settings.topSubjesByTotal));
  }

  if (settings.byDays && totals.days.count() != 0) printByDays(page, totals, settings);
  if (settings.byWDay && *std::max_element(totals.weekdayCounts, totals.weekdayCounts + 7) > 0) {
    printByWDay(page, totals, settings);
  }
  if (settings.byTime) {
    printHours(page, totals.writtenHourCounts, "by-time", "By time", userNote(settings, "User"));
  }
  if (settings.byRecTime && selection.baseType == 'S') {
    printHours(page, totals.receivedHourCounts, "by-receive-time", "By receive time", "");
  }
  if (page.html().size() == empty) page << "<p>No message was counted.</p>\n";

  std::string notice = NOTICE_TEXT;
  if (!notice.empty() && notice.back() == '\n') notice.pop_back();
  page << "</main>\n<footer>\n<p>" << programFlavor().programName << VERSION_TEXT << " ";
  page.text(notice) << "</p>\n</footer>\n</body>\n</html>\n";
  out.write(page.html());
}

}  // namespace arvelt

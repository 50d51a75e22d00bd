#include "report/html_charts.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

#include "common/dates.h"
#include "report/report_figures.h"

namespace arvelt {

namespace {

// Every chart is 320 units wide and scales to the width of the page up to
// 30rem: on a phone's 336 pixels a unit is a pixel or more, so that the
// 11-unit text stays readable, and on a desktop the text is not much
// larger than the page's own.
constexpr int CHART_WIDTH = 320;

// Geometry of the charts by day and by weekday: one row of ROW_HEIGHT per
// line, a label column, the count, then the bar of at most BAR_WIDTH.
constexpr int ROW_HEIGHT = 16;
constexpr int COUNT_RIGHT = 160;
constexpr int BAR_LEFT = 166;
constexpr uint32_t BAR_WIDTH = 150;

// Geometry of an hour chart: a row per hour under a band for the scale,
// the hour, its count, and a bar of ROW_UNITS per row of the text chart's
// 20. Each label has a column of its own, so that no count of any length
// runs into another.
constexpr int HOUR_TOP = 18;
constexpr int HOUR_ROW = 15;
constexpr int HOUR_COUNT_RIGHT = 108;
constexpr int HOUR_BAR_LEFT = 114;
constexpr int ROW_UNITS = 9;
constexpr int HOUR_CHART_HEIGHT = HOUR_TOP + 24 * HOUR_ROW + 4;

const char* const WEEKDAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A weekday number outside 0 to 6 comes only from a date that could not be
// converted; it gets a mark rather than a name from past the table.
const char* weekdayName(int weekday) {
  return weekday >= 0 && weekday < 7 ? WEEKDAY_NAMES[weekday] : "???";
}

// One line of a chart of rows: a day or weekday with its count and bar, a
// missing day shown by its date alone, or the break of a longer gap.
struct ChartRow {
  enum Kind { COUNTED, MISSING, BREAK } kind;
  std::tm date;         // COUNTED and MISSING days
  const char* weekday;  // the weekday chart's label
  int32_t count;        // COUNTED
};

void openRowsChart(HtmlPage& page, const char* label, size_t rows) {
  int32_t height = static_cast<int32_t>(rows) * ROW_HEIGHT + 4;
  page << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << CHART_WIDTH
       << " " << height << "\" role=\"img\" aria-label=\"" << label
       << "\">\n<line class=\"axis\" x1=\"" << BAR_LEFT - 1 << "\" y1=\"0\" x2=\"" << BAR_LEFT - 1
       << "\" y2=\"" << height << "\"/>\n";
}

// Draws |rows| under each other; |scale| is the largest count, whose bar
// is BAR_WIDTH long.
void printRows(HtmlPage& page, const std::vector<ChartRow>& rows, uint32_t scale) {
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
      page << "<text x=\"" << COUNT_RIGHT << "\" y=\"" << baseline << "\" text-anchor=\"end\">";
      page.figure(row.count) << "</text>\n<rect class=\"bar\" x=\"" << BAR_LEFT << "\" y=\""
                             << y + 3 << "\" width=\"" << width << "\" height=\"10\"><title>";
      if (row.weekday != nullptr) {
        page << row.weekday;
      } else {
        page.date(row.date);
      }
      page << ": ";
      page.figure(row.count) << "</title></rect>\n";
    }
    y += ROW_HEIGHT;
  }
  page << "</svg>\n";
}

}  // namespace

void printHtmlByDays(HtmlPage& page, const RunTotals& totals, const std::string& note) {
  const SortedList<DayStat>& days = totals.days;
  int32_t scale = 0;
  for (const DayStat* day : days) scale = std::max(scale, day->count);
  // Oldest first, with the same lines between two days as the text chart.
  std::vector<ChartRow> rows;
  for (std::size_t i = static_cast<std::size_t>(days.count()); i-- > 0;) {
    const DayStat* day = days.at(i);
    rows.push_back({ChartRow::COUNTED, day->date, nullptr, day->count});
    if (i == 0) break;
    const DayStat* newer = days.at(i - 1);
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
  openHtmlSection(page, "by-days", "By days", note);
  openRowsChart(page, "Messages by day", rows.size());
  printRows(page, rows, static_cast<uint32_t>(scale));
  page << "</section>\n";
}

void printHtmlByWDay(HtmlPage& page, const RunTotals& totals, const std::string& note) {
  int32_t scale = std::max(
      0, *std::max_element(totals.timeCounts.weekdayCounts, totals.timeCounts.weekdayCounts + 7));
  std::vector<ChartRow> rows;
  for (int weekday = 0; weekday < 7; ++weekday) {
    rows.push_back(
        {ChartRow::COUNTED, {}, WEEKDAY_NAMES[weekday], totals.timeCounts.weekdayCounts[weekday]});
  }
  openHtmlSection(page, "by-wday", "By WDay", note);
  openRowsChart(page, "Messages by weekday", rows.size());
  printRows(page, rows, static_cast<uint32_t>(scale));
  page << "</section>\n";
}

// The hour chart of |counts|, or nothing at all when the text report
// leaves it out.
void printHtmlHours(HtmlPage& page, const int32_t counts[24], const char* id, const char* title,
                    const std::string& note) {
  HourChartScale scale = hourChartScale(counts);
  if (scale.sum == 0 || scale.full == 0) return;
  openHtmlSection(page, id, title, note);
  page << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << CHART_WIDTH
       << " " << HOUR_CHART_HEIGHT << "\" role=\"img\" aria-label=\"" << title << "\">\n";
  // The labelled rows of the text chart, as grid lines with their share of
  // all messages above them.
  for (int row = 5; row <= HOUR_CHART_ROWS; row += 5) {
    int32_t x = HOUR_BAR_LEFT + row * ROW_UNITS;
    page << "<line class=\"grid\" x1=\"" << x << "\" y1=\"" << HOUR_TOP - 4 << "\" x2=\"" << x
         << "\" y2=\"" << HOUR_CHART_HEIGHT << "\"/>\n<text x=\"" << x << "\" y=\"" << HOUR_TOP - 7
         << "\" text-anchor=\"middle\">" << hourChartLabel(scale, row) << "%</text>\n";
  }
  for (int32_t hour = 0; hour < 24; ++hour) {
    int32_t count = counts[hour];
    int64_t rows = std::clamp<int64_t>(hourChartRows(scale, count), 0, HOUR_CHART_ROWS);
    int32_t y = HOUR_TOP + hour * HOUR_ROW;
    int32_t baseline = y + 11;
    page << "<text x=\"0\" y=\"" << baseline << "\">" << hour << "</text>\n";
    if (count != 0) {
      page << "<text x=\"" << HOUR_COUNT_RIGHT << "\" y=\"" << baseline
           << "\" text-anchor=\"end\">";
      page.figure(count) << "</text>\n";
    }
    page << "<rect class=\"bar\" x=\"" << HOUR_BAR_LEFT << "\" y=\"" << y + 3 << "\" width=\""
         << static_cast<int32_t>(rows) * ROW_UNITS << "\" height=\"" << HOUR_ROW - 5 << "\"><title>"
         << hour << ":00: ";
    page.figure(count) << "</title></rect>\n";
  }
  page << "<line class=\"axis\" x1=\"" << HOUR_BAR_LEFT - 1 << "\" y1=\"" << HOUR_TOP - 2
       << "\" x2=\"" << HOUR_BAR_LEFT - 1 << "\" y2=\"" << HOUR_CHART_HEIGHT
       << "\"/>\n</svg>\n</section>\n";
}

}  // namespace arvelt

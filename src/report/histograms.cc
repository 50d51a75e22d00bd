/*
 * Draws the text report's bar charts: messages by day, by weekday and by hour of the day. The day
 * and weekday charts run sideways, scaling each bar against the largest count and building it in
 * the caller's barBuffer, which is overwritten for every line. The hour chart stands upright, so
 * it is printed row by row from the top, each row asking of all 24 hours whether their column
 * reaches it.
 */
#include "report/histograms.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <string>

#include "common/dates.h"
#include "report/printable_text.h"
#include "report/report.h"
#include "report/report_figures.h"
#include "report/text_layout.h"

namespace arvelt {

namespace {

// The barBuffer passed in must hold a bar this long and its terminating NUL; printByWDay repeats
// the number in its format.
constexpr uint32_t DAY_BAR_WIDTH = 60;

// A weekday number outside 0 to 6 comes only from a date that could not be
// converted; it gets a mark rather than a name from past the table.
const char* shortWeekdayName(int weekday) {
  static const char* const names[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  return weekday >= 0 && weekday < 7 ? names[weekday] : "??";
}

// "  User: %s" after a chart title when a user was chosen.
void printUserOfTitle(const RunSettings& settings, TextSink& out) {
  if (settings.userName) out.print("  User: %s", printableText(*settings.userName).c_str());
}

// What stands between an older day and the next newer one in the list.
void printGap(const DayStat& older, const DayStat& newer, TextSink& out) {
  CalendarSeconds seconds = dayStart(older);
  uint32_t gap = daysBetween(older, newer);
  if (gap == 1) return;
  // A gap of 1 has returned above, so the first test catches 0. Such a gap, or one too long to
  // fill, becomes a single broken-line row.
  if (gap < 2 || gap > LONGEST_FILLED_GAP) {
    out.print("              |\n");
    return;
  }
  // From 1 to 4 March the gap is 3, which prints rows for the 2nd and 3rd. The day is added before
  // the conversion, as seconds starts at the older day, which already has its row.
  for (uint32_t missing = 1; missing < gap; ++missing) {
    seconds += DAY_SECONDS;
    std::tm date = secondsToTimeCopy(seconds);
    out.print(" %02d.%02d %2s     \xB3\n", date.tm_mday, date.tm_mon + 1,
              shortWeekdayName(date.tm_wday));
  }
}

}  // namespace

void printByDays(const RunTotals& totals, const RunSettings& settings, char* barBuffer,
                 TextSink& out) {
  out.print("\n ---- By days.");
  printUserOfTitle(settings, out);
  out.print("\n");
  const SortedList<DayStat>& days = totals.days;
  int32_t scale = 0;
  for (const DayStat* day : days) scale = std::max(scale, day->count);
  // Oldest first: the list holds the newest day at its head.
  for (std::size_t i = static_cast<std::size_t>(days.count()); i-- > 0;) {
    const DayStat* day = days.at(i);
    makeBar(barBuffer, DAY_BAR_WIDTH, static_cast<uint32_t>(day->count),
            static_cast<uint32_t>(scale));
    out.print(" %02d.%02d %2s %3d \xB3%s\n", day->date.tm_mday, day->date.tm_mon + 1,
              shortWeekdayName(day->date.tm_wday), day->count, barBuffer);
    // The next newer day stands one index lower; at index 0 there is none, so nothing follows the
    // newest day.
    if (i > 0) printGap(*day, *days.at(i - 1), out);
  }
  out.print("              \xC0\xC4%.60s->\n", RULE_LINE);
}

void printByWDay(const RunTotals& totals, const RunSettings& settings, char* barBuffer,
                 TextSink& out) {
  static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  out.print("\n ---- By WDay.");
  printUserOfTitle(settings, out);
  out.print("\n");
  // The 0 keeps a negative largest count from turning into a huge scale in the unsigned cast
  // below.
  int32_t scale = std::max(
      0, *std::max_element(totals.timeCounts.weekdayCounts, totals.timeCounts.weekdayCounts + 7));
  for (int weekday = 0; weekday < 7; ++weekday) {
    makeBar(barBuffer, DAY_BAR_WIDTH,
            static_cast<uint32_t>(totals.timeCounts.weekdayCounts[weekday]),
            static_cast<uint32_t>(scale));
    out.print(" %-3s \xB3%-60s\n", names[weekday], barBuffer);
  }
  out.print("     \xC0\xC4%.65s->\n", RULE_LINE);
}

void printHourHistogram(const int32_t counts[24], const char* title, TextSink& out) {
  HourChartScale scale = hourChartScale(counts);
  // With nothing to show, the title is left out as well.
  if (scale.sum == 0 || scale.full == 0) return;

  out.print("%s", title);
  for (int row = HOUR_CHART_ROWS; row >= 1; --row) {
    bool labelled = row % 5 == 0;
    if (labelled) {
      // A label takes four columns, as do the blanks of an unlabelled row, so the axis stays
      // straight.
      out.print("%3ld%%%c", static_cast<long>(hourChartLabel(scale, row)),
                row == HOUR_CHART_ROWS ? '\xC2' : '\xC5');
    } else {
      out.print("    \xB3");
    }
    for (int hour = 0; hour < 24; ++hour) {
      const char* cell = labelled ? " \xFA " : "   ";
      // A column seven rows high is filled in rows 7 down to 1; above that the cell keeps its
      // blank or, on a labelled row, its dot.
      if (hourChartRows(scale, counts[hour]) >= row) cell = "\xDE\xDB ";
      out.print("%s", cell);
    }
    out.print("\n");
  }
  out.print("    \xC0");
  // Three characters an hour here, in the cells above and in the numbers below; the three must
  // change together.
  for (int hour = 0; hour < 24; ++hour) out.print("\xC4\xC2\xC4");
  out.print(">\n     ");
  for (int hour = 0; hour < 24; ++hour) out.print("%2d ", hour);
  out.print("\n");
}

}  // namespace arvelt

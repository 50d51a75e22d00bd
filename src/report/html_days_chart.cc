#include "report/html_days_chart.h"

#include <algorithm>

#include "report/day_calendar.h"
#include "report/html_table.h"

namespace arvelt {

namespace {

const char* const MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The axis under the columns, in the page's pixels: its ticks, a row of
// month names and a row of years.
constexpr int AXIS = 0;
constexpr int MONTH_ROW = 15;
constexpr int YEAR_ROW = 30;
constexpr int AXIS_HEIGHT = 35;

// Labels closer than this share of the width would run into each other
// on a phone's screen; a label this near the right end would be cut.
constexpr double LABEL_GAP_PERCENT = 9.0;
constexpr double LAST_LABEL_PERCENT = 92.0;

// Every how many months a label stands: a dozen labels at most across.
int32_t monthsPerLabel(size_t months) {
  for (int32_t step : {1, 2, 3, 4, 6, 12, 24, 60, 120}) {
    if (months <= static_cast<size_t>(step) * (step < 12 ? 12 : 10)) return step;
  }
  return 240;
}

void percent(HtmlPage& page, uint32_t index, uint32_t span) {
  // Two decimals: a column of a day in a year of days is a quarter percent.
  int64_t hundredths = static_cast<int64_t>(index) * 10000 / span;
  page << hundredths / 100 << "." << (hundredths % 100 < 10 ? "0" : "") << hundredths % 100;
}

// The marks of the months on the axis: a tick and a name at every
// |monthsPerLabel|-th month, the year under the first name and each
// January's (years alone when a label stands for a year or more).
void printMonthMarks(HtmlPage& page, const DayCalendar& calendar) {
  int32_t step = monthsPerLabel(calendar.months.size());
  double lastLabel = -LABEL_GAP_PERCENT;
  bool yearShown = false;
  for (size_t m = 0; m < calendar.months.size(); ++m) {
    const CalendarMonth& month = calendar.months[m];
    if (step >= 12 ? month.month != 1 && m != 0 : (month.month - 1) % step != 0 && m != 0) {
      continue;
    }
    double at = 100.0 * month.firstIndex / calendar.span;
    if (at - lastLabel < LABEL_GAP_PERCENT || at > LAST_LABEL_PERCENT) continue;
    lastLabel = at;
    page << "<line class=\"axis\" x1=\"";
    percent(page, month.firstIndex, calendar.span);
    page << "%\" x2=\"";
    percent(page, month.firstIndex, calendar.span);
    page << "%\" y1=\"" << AXIS << "\" y2=\"" << AXIS + 4 << "\"/>";
    bool withYear = !yearShown || month.month == 1;
    if (step < 12) {
      page << "<text x=\"";
      percent(page, month.firstIndex, calendar.span);
      page << "%\" dx=\"2\" y=\"" << MONTH_ROW << "\">" << MONTH_NAMES[month.month - 1]
           << "</text>";
    }
    if (withYear || step >= 12) {
      page << "<text x=\"";
      percent(page, month.firstIndex, calendar.span);
      page << "%\" dx=\"2\" y=\"" << (step < 12 ? YEAR_ROW : MONTH_ROW) << "\">" << month.year
           << "</text>";
      yearShown = true;
    }
    page << "\n";
  }
}

}  // namespace

void printHtmlDaysChart(HtmlPage& page, const RunTotals& totals, const std::string& note) {
  DayCalendar calendar = dayCalendar(totals.days);
  int32_t top = 1;
  for (const CalendarDay& day : calendar.days) top = std::max(top, day.count);

  openHtmlSection(page, "by-days", "By days", note);
  page << "<div class=\"days\">\n<p class=\"note\">Top of the chart: ";
  page.figure(top) << " a day</p>\n";
  // The columns in a plane of their own, a day wide and a message high,
  // stretched to the chart: a day's column rises to minus its count.
  page << "<svg class=\"columns\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 " << -top << " "
       << static_cast<int64_t>(calendar.span) << " " << top
       << "\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"Messages by day\">"
          "<path class=\"bar\" d=\"M0 0";
  uint32_t x = 0;
  for (const CalendarDay& day : calendar.days) {
    if (day.index > x) page << "V0H" << static_cast<int64_t>(day.index);
    page << "V" << -std::max(day.count, 0) << "h1";
    x = day.index + 1;
  }
  page << "V0z\"/></svg>\n<svg class=\"months\" xmlns=\"http://www.w3.org/2000/svg\" "
          "width=\"100%\" height=\""
       << AXIS_HEIGHT << "\" aria-hidden=\"true\">\n";
  printMonthMarks(page, calendar);
  page << "</svg>\n</div>\n";

  const char* head =
      "<thead><tr><th class=\"n\" scope=\"col\">#</th><th scope=\"col\">Month</th>"
      "<th class=\"n\" scope=\"col\">Messages</th><th class=\"n\" scope=\"col\">Days</th>"
      "</tr></thead>";
  HtmlTable table(page, "months", head, head);
  for (const CalendarMonth& month : calendar.months) {
    if (month.days == 0) continue;
    HtmlPage& row = table.row();
    row << "<td><time>" << month.year << "-" << (month.month < 10 ? "0" : "") << month.month
        << "</time><td>";
    row.figure(month.messages) << "<td>";
    row.figure(month.days) << "\n";
  }
  table.close("");
  page << "</section>\n";
}

}  // namespace arvelt

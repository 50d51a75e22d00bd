#include "report/report.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/dates.h"
#include "common/flavor.h"
#include "report/histograms.h"
#include "report/origin_tables.h"
#include "report/printable_text.h"
#include "report/report_figures.h"
#include "report/subject_tables.h"
#include "report/user_tables.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

// The widest name of a top table that still leaves a bar column.
constexpr int32_t TOP_TABLE_WIDTH = 62;

void printSummary(RunTotals& totals, const RunSettings& settings, TextSink& out) {
  out.print(" ---- Summary.");
  if (settings.echoTag) out.print("  Area: %s", printableText(*settings.echoTag).c_str());
  if (settings.userName) out.print("  User: %s", printableText(*settings.userName).c_str());
  out.print("\n");
  DayStat* newest = totals.days.first();
  DayStat* oldest = totals.days.last();
  if (newest != nullptr) {
    out.print("  Period: %02d.%02d.%02d - %02d.%02d.%02d\n", oldest->date.tm_mday,
              oldest->date.tm_mon + 1, shortYear(oldest->date.tm_year), newest->date.tm_mday,
              newest->date.tm_mon + 1, shortYear(newest->date.tm_year));
  }
  out.print("  Messages: %ld\n", static_cast<long>(totals.messageCount));
  out.print("  Users: %ld\n", static_cast<long>(totals.users.count()));
  uint32_t days = daysOfPeriod(totals);
  if (days != 0) {
    out.print("  Days: %d\n", static_cast<int32_t>(days));
    out.print("  Msg per day: %ld\n", static_cast<long>(messagesPerDay(totals)));
  }
  if (settings.countText) {
    out.print("  Count: %s - %u\n", printableText(*settings.countText).c_str(),
              static_cast<unsigned>(totals.countHits));
  }
}

}  // namespace

Bar barOf(uint32_t width, uint32_t value, uint32_t scale) {
  // A value above its scale would draw past the column and the buffer; the
  // callers pass their largest value as the scale, so this only bounds
  // wrapped counters.
  uint32_t cells = std::min<uint32_t>(barCells(width, value, scale), BAR_BUFFER_SIZE - 1);
  if (cells == 0 && value != 0) return {'\xDA', 1};
  return {'\xDC', cells};
}

const char* makeBar(char* buffer, uint32_t width, uint32_t value, uint32_t scale) {
  Bar bar = barOf(width, value, scale);
  std::memset(buffer, bar.cell, bar.cells);
  buffer[bar.cells] = '\0';
  return buffer;
}

void printReport(RunTotals& totals, char baseType, const RunSettings& settings, TextSink& out) {
  int32_t nameColumn = std::clamp(totals.nameWidth, 0, 28);
  int32_t topNameColumn = std::clamp(totals.nameWidth, 0, TOP_TABLE_WIDTH);
  int32_t barColumn = TOP_TABLE_WIDTH - topNameColumn;
  int32_t subjectColumn = std::clamp(totals.subjectWidth, 0, 60);
  const char* rule = totals.ruleLine;
  char bar[BAR_BUFFER_SIZE];
  std::string userName;
  if (settings.userName) userName = printableText(*settings.userName);

  if (settings.summary && totals.messageCount != 0) printSummary(totals, settings, out);
  if (settings.sortByName && totals.users.count() != 0) {
    printNameTable(totals.users, nameColumn, rule, out);
  }

  for (TopTable& section : topTables(totals, settings)) {
    if (!section.enabled || section.list.count() == 0) continue;
    out.print("\n ---- %s.", section.title);
    if (settings.userName && section.userSide != nullptr) {
      out.print("  %s: %s.", section.userSide, userName.c_str());
    }
    printTopTable(section.list, section.columnTitle, section.key, topNameColumn, barColumn, rule,
                  section.topCount, out);
  }

  if (settings.subjesByName && totals.subjects.count() != 0) {
    printSubjectsByName(totals.subjects, subjectColumn, rule, out);
  }
  if (settings.subjesByTotal && totals.subjectsByTotal.count() != 0) {
    printSubjectsByTotal(totals.subjectsByTotal, subjectColumn, rule, settings.topSubjesByTotal,
                         out);
  }

  printOriginTables(originTables(totals, settings, baseType), rule, out);

  if (settings.byDays && totals.days.count() != 0) printByDays(totals, settings, bar, out);
  if (settings.byWDay && *std::max_element(totals.weekdayCounts, totals.weekdayCounts + 7) > 0) {
    printByWDay(totals, settings, bar, out);
  }
  if (settings.byTime) {
    std::string title = "\n ---- By time.";
    if (settings.userName) title += "  User: " + userName;
    title += "\n";
    printHourHistogram(totals.writtenHourCounts, title.c_str(), out);
  }
  if (settings.byRecTime && baseType == 'S') {
    printHourHistogram(totals.receivedHourCounts, "\n ---- By receive time.\n", out);
  }

  out.print("\n    %s%s %s", programFlavor().programName, VERSION_TEXT, NOTICE_TEXT);
}

}  // namespace arvelt

/*
 * Writes the text form of the report and provides the bars its tables draw. printReport builds a
 * ReportModel and lets it drive a TextRenderer, whose methods print one section each, mostly by
 * passing the totals and the column widths on to the table printers. The widths are fixed once,
 * when the renderer is made.
 */
#include "report/report.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/dates.h"
#include "common/flavor.h"
#include "report/by_area.h"
#include "report/histograms.h"
#include "report/origin_tables.h"
#include "report/printable_text.h"
#include "report/report_figures.h"
#include "report/report_sections.h"
#include "report/subject_tables.h"
#include "report/text_layout.h"
#include "report/user_tables.h"
#include "settings/banner.h"

namespace arvelt {

namespace {

// The widest name of a top table that still leaves a bar column.
constexpr int32_t TOP_TABLE_WIDTH = 62;

// Holds references to the totals, figures, settings and sink, so all four must outlive it. Texts
// taken from the settings pass through printableText before they are printed.
class TextRenderer : public SectionRenderer {
 public:
  TextRenderer(const RunTotals& totals, const ReportFigures& figures, const RunSettings& settings,
               TextSink& out)
      : totals_(totals), figures_(figures), settings_(settings), out_(out) {
    TextLayout layout = textLayout(totals);
    nameColumn_ = std::clamp(layout.nameWidth, 0, 28);
    // The upper bound keeps the bar width that topTable works out from falling below 0: names 20
    // wide leave 62 - 20 = 42 cells, names of 62 or more leave none.
    topNameColumn_ = std::clamp(layout.nameWidth, 0, TOP_TABLE_WIDTH);
    subjectColumn_ = layout.subjectWidth;
    if (settings.userName) userName_ = printableText(*settings.userName);
  }

  void summary() override {
    out_.print(" ---- Summary.");
    if (settings_.echoTag) out_.print("  Area: %s", printableText(*settings_.echoTag).c_str());
    if (settings_.userName) out_.print("  User: %s", userName_.c_str());
    out_.print("\n");
    const DayStat* oldest = figures_.oldest;
    const DayStat* newest = figures_.newest;
    // Both ends come from the same list of days, so testing one pointer covers the other. tm_mon
    // counts from 0, hence the added 1.
    if (newest != nullptr) {
      out_.print("  Period: %02d.%02d.%02d - %02d.%02d.%02d\n", oldest->date.tm_mday,
                 oldest->date.tm_mon + 1, shortYear(oldest->date.tm_year), newest->date.tm_mday,
                 newest->date.tm_mon + 1, shortYear(newest->date.tm_year));
    }
    out_.print("  Messages: %ld\n", static_cast<long>(totals_.messageCount));
    out_.print("  Users: %ld\n", static_cast<long>(totals_.users.count()));
    if (figures_.days != 0) {
      out_.print("  Days: %d\n", static_cast<int32_t>(figures_.days));
      out_.print("  Msg per day: %ld\n", static_cast<long>(figures_.messagesPerDay));
    }
    if (settings_.countText) {
      out_.print("  Count: %s - %u\n", printableText(*settings_.countText).c_str(),
                 static_cast<unsigned>(totals_.countHits));
    }
  }

  void byArea() override { printByArea(totals_.areas, totals_.messageCount, out_); }

  void sortedByName() override {
    printNameTable(totals_.users, figures_.nameSums, nameColumn_, RULE_LINE, out_);
  }

  void topTable(const TopTable& table) override {
    out_.print("\n ---- %s.", table.title);
    // A table with no user side, such as Sorted by Total, does not name the chosen user.
    if (settings_.userName && table.userSide != nullptr) {
      out_.print("  %s: %s.", table.userSide, userName_.c_str());
    }
    printTopTable(table.list, table.columnTitle, table.figure, topNameColumn_,
                  TOP_TABLE_WIDTH - topNameColumn_, RULE_LINE, table.topCount, out_);
  }

  void subjesByName() override {
    printSubjectsByName(totals_.subjects, subjectColumn_, RULE_LINE, out_);
  }

  void subjesByTotal() override {
    printSubjectsByTotal(totals_.subjectsByTotal, subjectColumn_, RULE_LINE,
                         settings_.topSubjesByTotal, out_);
  }

  void originTable(const OriginTable& table) override { printOriginTable(table, RULE_LINE, out_); }

  void byDays() override { printByDays(totals_, settings_, bar_, out_); }
  void byWDay() override { printByWDay(totals_, settings_, bar_, out_); }

  void byTime() override {
    std::string title = "\n ---- By time.";
    if (settings_.userName) title += "  User: " + userName_;
    title += "\n";
    printHourHistogram(totals_.timeCounts.writtenHourCounts, title.c_str(), out_);
  }

  void byRecTime() override {
    printHourHistogram(totals_.timeCounts.receivedHourCounts, "\n ---- By receive time.\n", out_);
  }

 private:
  const RunTotals& totals_;
  const ReportFigures& figures_;
  const RunSettings& settings_;
  TextSink& out_;
  int32_t nameColumn_;
  int32_t topNameColumn_;
  int32_t subjectColumn_;
  std::string userName_;  // printable; empty when no user was chosen
  // Scratch space shared by the two day sections, which are handed it in turn; it holds nothing
  // until one of them draws a bar.
  char bar_[BAR_BUFFER_SIZE];
};

}  // namespace

// At width 62 and scale 100, a value of 50 gives 31 cells, while a value of 1 truncates to 0 and
// gets the single 0xDA instead. A non-zero value against a scale of 0 also gets that one cell; a
// value of 0 gets none.
Bar barOf(uint32_t width, uint32_t value, uint32_t scale) {
  // A value above its scale would draw past the column and the buffer; the
  // callers pass their largest value as the scale, so this only bounds
  // wrapped counters.
  uint32_t cells = std::min<uint32_t>(barCells(width, value, scale), BAR_BUFFER_SIZE - 1);
  if (cells == 0 && value != 0) return {'\xDA', 1};
  return {'\xDC', cells};
}

// |buffer| needs BAR_BUFFER_SIZE bytes to take any bar: barOf stops at 62 cells, so the
// terminating zero lands at index 62 at the latest.
const char* makeBar(char* buffer, uint32_t width, uint32_t value, uint32_t scale) {
  Bar bar = barOf(width, value, scale);
  std::memset(buffer, bar.cell, bar.cells);
  buffer[bar.cells] = '\0';
  return buffer;
}

void printReport(const RunTotals& totals, const BaseKind& kind, const RunSettings& settings,
                 TextSink& out, OriginTablesAhead* originsAhead) {
  // Declared before the renderer, which keeps a reference to the figures, so that the model is
  // destroyed after it.
  ReportModel model(totals, settings, ReportForm::kText, kind.stores, originsAhead);
  TextRenderer renderer(totals, model.figures(), settings, out);
  model.render(renderer);
  out.print("\n    %s%s %s", programFlavor().programName, VERSION_TEXT, NOTICE_TEXT);
}

}  // namespace arvelt

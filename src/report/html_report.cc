#include "report/html_report.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <string_view>

#include "common/flavor.h"
#include "report/by_area.h"
#include "report/html_charts.h"
#include "report/html_page.h"
#include "report/report_figures.h"
#include "report/report_sections.h"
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

// The chosen user seen from one side of a table ("To: Name"), "" when no
// user was chosen.
std::string userNote(const RunSettings& settings, const char* side) {
  if (!settings.userName) return "";
  return std::string(side) + ": " + htmlText(*settings.userName, settings.utf8Codepage);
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

void printSummary(HtmlPage& page, const RunTotals& totals, const ReportFigures& figures,
                  const RunSettings& settings) {
  std::string note;
  if (settings.echoTag) note = "Area: " + htmlText(*settings.echoTag, settings.utf8Codepage);
  appendNote(note, userNote(settings, "User"));
  openHtmlSection(page, "summary", "Summary", note);
  page << "<dl class=\"summary\">\n";
  if (figures.newest != nullptr) {
    page << "<dt>Period</dt><dd><time>";
    page.date(figures.oldest->date) << "</time> &ndash; <time>";
    page.date(figures.newest->date) << "</time></dd>\n";
  }
  page << "<dt>Messages</dt><dd>" << totals.messageCount << "</dd>\n";
  page << "<dt>Users</dt><dd>" << totals.users.count() << "</dd>\n";
  if (figures.days != 0) {
    page << "<dt>Days</dt><dd>" << static_cast<int32_t>(figures.days) << "</dd>\n";
    page << "<dt>Msg per day</dt><dd>" << figures.messagesPerDay << "</dd>\n";
  }
  if (settings.countText) {
    page << "<dt>Count: &ldquo;";
    page.text(*settings.countText) << "&rdquo;</dt><dd>" << totals.countHits << "</dd>\n";
  }
  page << "</dl>\n</section>\n";
}

void printNameTable(HtmlPage& page, const SortedList<UserStat>& users, const NameTableSums& sums) {
  openHtmlSection(page, "sorted-by-name", "Sorted by name", "");
  page << "<div class=\"scroll\"><table>\n<thead><tr><th class=\"n\" scope=\"col\">#</th>"
          "<th scope=\"col\">Name</th><th class=\"n\" scope=\"col\">From</th>"
          "<th class=\"n\" scope=\"col\">To</th><th class=\"n\" scope=\"col\">Total</th>"
          "<th class=\"n\" scope=\"col\">Write</th><th class=\"n\" scope=\"col\">Quote</th>"
          "<th class=\"n\" scope=\"col\">Q%</th></tr></thead>\n<tbody>\n";
  int32_t number = 1;
  for (const UserStat* user : users) {
    page << "<tr><td class=\"n\">" << number++ << "</td><td class=\"t\">";
    page.text(user->name) << "</td><td class=\"n\">" << user->fromCount << "</td><td class=\"n\">"
                          << user->toCount << "</td><td class=\"n\">" << user->total
                          << "</td><td class=\"n\">" << user->writtenBytes
                          << "</td><td class=\"n\">" << user->quotedBytes << "</td><td class=\"n\">"
                          << user->quotePercent << "</td></tr>\n";
  }
  page << "</tbody>\n<tfoot><tr><th scope=\"row\" colspan=\"2\">TOTAL</th><td class=\"n\">"
       << sums.from << "</td><td class=\"n\">" << sums.to
       << "</td><td colspan=\"4\"></td></tr></tfoot>\n</table></div>\n</section>\n";
}

// Ends a table opened with its head and the section it is in. A table
// without rows (a top count of 0, or no non-zero figure) keeps its head
// and has no body, which would be an empty element.
void closeTable(HtmlPage& page, bool hasRows) {
  if (hasRows) page << "</tbody>\n";
  page << "</table></div>\n</section>\n";
}

// The place of a top table on the page: its title in lower case, words
// joined by '-' ("sorted-by-from").
std::string sectionId(const char* title) {
  std::string id;
  for (const char* c = title; *c != '\0'; ++c) {
    id += *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return id;
}

void printTopTable(HtmlPage& page, const TopTable& section, const RunSettings& settings) {
  std::string note;
  if (section.userSide != nullptr) note = userNote(settings, section.userSide);
  appendNote(note, topNote(section.topCount, "Top"));
  openHtmlSection(page, sectionId(section.title).c_str(), section.title, note);
  page << "<div class=\"scroll\"><table class=\"top\">\n<thead><tr>"
          "<th class=\"n\" scope=\"col\">#</th><th scope=\"col\">Name</th><th class=\"n\" "
          "scope=\"col\">"
       << std::string_view(section.columnTitle).substr(section.columnTitle[0] == ' ')
       << "</th><th scope=\"col\">Bar</th></tr></thead>\n";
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

void printSubjectTable(HtmlPage& page, const char* id, const char* title, const std::string& note,
                       const SortedList<SubjectStat>& list, int32_t limit) {
  openHtmlSection(page, id, title, note);
  page << "<div class=\"scroll\"><table>\n<thead><tr><th class=\"n\" scope=\"col\">#</th>"
          "<th scope=\"col\">Subject</th><th class=\"n\" scope=\"col\">Total</th></tr></thead>\n";
  int32_t number = 1;
  for (auto item = list.begin(); item != list.end() && number <= limit; ++item, ++number) {
    const SubjectStat* subject = *item;
    if (number == 1) page << "<tbody>\n";
    page << "<tr><td class=\"n\">" << number << "</td><td class=\"t\">";
    page.text(subject->subject) << "</td><td class=\"n\">" << subject->count << "</td></tr>\n";
  }
  closeTable(page, number > 1);
}

// A table of origin_tables: the label, the figures and a bar of the first
// figure; a program's versions in a list below its name.
void printOriginTable(HtmlPage& page, const OriginTable& table) {
  openHtmlSection(page, table.id, table.title, topNote(table.topCount, "Top"));
  if (table.cannotTell != nullptr) {
    page << "<p>" << table.cannotTell << "</p>\n</section>\n";
    return;
  }
  page << "<div class=\"scroll\"><table class=\"top\">\n<thead><tr>"
          "<th class=\"n\" scope=\"col\">#</th><th scope=\"col\">"
       << table.labelTitle << "</th>";
  for (const char* title : table.columnTitles) {
    page << "<th class=\"n\" scope=\"col\">" << title << "</th>";
  }
  page << "<th scope=\"col\">Bar</th></tr></thead>\n";
  int32_t limit = rowLimit(table.topCount);
  int32_t k = 1;
  uint32_t scale = 0;
  for (const OriginRow& row : table.rows) {
    if (k > limit) break;
    int64_t value = row.figures[0];
    if (k == 1) scale = static_cast<uint32_t>(value);
    if (value == 0) continue;
    if (k == 1) page << "<tbody>\n";
    page << "<tr><td class=\"n\">" << k << "</td><td class=\"t\">";
    page.text(row.label);
    if (row.versions != nullptr && !row.versions->empty()) {
      page << "<ul class=\"versions\">";
      for (const auto& [version, messages] : *row.versions) {
        page << "<li>";
        if (version.empty()) {
          page << "(no version)";
        } else {
          page.text(version);
        }
        page << ": " << messages << "</li>";
      }
      page << "</ul>";
    }
    page << "</td>";
    for (int64_t figure : row.figures) page << "<td class=\"n\">" << figure << "</td>";
    page << "<td class=\"bar\"><div style=\"width:"
         << barCells(100, static_cast<uint32_t>(value), scale) << "%\"></div></td></tr>\n";
    ++k;
  }
  if (k > 1) page << "</tbody>\n";
  page << "</table></div>\n";
  if (table.unknownTitle != nullptr && table.unknown != 0) {
    page << "<p class=\"note\">" << table.unknownTitle << ": " << table.unknown << "</p>\n";
  }
  page << "</section>\n";
}

class HtmlRenderer : public SectionRenderer {
 public:
  HtmlRenderer(HtmlPage& page, const RunTotals& totals, const ReportFigures& figures,
               const RunSettings& settings)
      : page_(page),
        totals_(totals),
        figures_(figures),
        settings_(settings),
        userNote_(userNote(settings, "User")) {}

  void summary() override { printSummary(page_, totals_, figures_, settings_); }
  void byArea() override { printHtmlByArea(page_, totals_.areas, totals_.messageCount); }
  void sortedByName() override { printNameTable(page_, totals_.users, figures_.nameSums); }
  void topTable(const TopTable& table) override { printTopTable(page_, table, settings_); }

  void subjesByName() override {
    // Every subject: this table has no top count.
    printSubjectTable(page_, "subjes-by-name", "Subjes by name", "", totals_.subjects,
                      std::numeric_limits<int32_t>::max());
  }

  void subjesByTotal() override {
    printSubjectTable(page_, "subjes-by-total", "Subjes by Total",
                      topNote(settings_.topSubjesByTotal, "Top:"), totals_.subjectsByTotal,
                      rowLimit(settings_.topSubjesByTotal));
  }

  void originTable(const OriginTable& table) override { printOriginTable(page_, table); }

  void byDays() override { printHtmlByDays(page_, totals_, userNote_); }
  void byWDay() override { printHtmlByWDay(page_, totals_, userNote_); }

  void byTime() override {
    printHtmlHours(page_, totals_.timeCounts.writtenHourCounts, "by-time", "By time", userNote_);
  }

  void byRecTime() override {
    printHtmlHours(page_, totals_.timeCounts.receivedHourCounts, "by-receive-time",
                   "By receive time", "");
  }

 private:
  HtmlPage& page_;
  const RunTotals& totals_;
  const ReportFigures& figures_;
  const RunSettings& settings_;
  std::string userNote_;  // the chosen user beside a chart's heading
};

}  // namespace

void printHtmlReport(const RunTotals& totals, const BaseSelection& selection,
                     const RunSettings& settings, TextSink& out) {
  int codepage = settings.utf8Codepage;
  HtmlPage page(codepage);
  // The area and the user, as the title and the top heading name them.
  std::string heading = "Statistics of " + htmlPathText(areaDescription(selection), codepage);
  if (settings.echoTag) heading += ", area " + htmlText(*settings.echoTag, codepage);
  if (settings.userName) heading += ", user " + htmlText(*settings.userName, codepage);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<title>"
       << heading << "</title>\n<style>\n"
       << STYLE << "</style>\n</head>\n<body>\n<header>\n<h1>" << heading
       << "</h1>\n</header>\n<main>\n";
  size_t empty = page.html().size();

  ReportModel model(totals, settings, ReportForm::kHtml, baseKindOf(selection)->stores);
  HtmlRenderer renderer(page, totals, model.figures(), settings);
  model.render(renderer);

  // Where the text report has its closing line alone, the page says why.
  if (page.html().size() == empty && totals.messageCount == 0 && totals.users.count() == 0) {
    page << "<p>No message was counted.</p>\n";
  }

  std::string notice = NOTICE_TEXT;
  if (!notice.empty() && notice.back() == '\n') notice.pop_back();
  page << "</main>\n<footer>\n<p>" << programFlavor().programName << VERSION_TEXT << " ";
  page.text(notice) << "</p>\n</footer>\n</body>\n</html>\n";
  out.write(page.html());
}

}  // namespace arvelt

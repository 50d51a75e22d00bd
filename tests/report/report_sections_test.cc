// The list of a report's sections: which a form shows, in what order, and
// what leaves a section out of the text and the page but not the document.

#include "report/report_sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::addDay;
using testing_report::addSubject;
using testing_report::addUser;
using testing_report::finishSorting;

// The sections of |model| as letters, a top table as its title's last word.
std::string kinds(const ReportModel& model) {
  // Each section adds its word and a space, so the expected strings end with a space too and can
  // be joined.
  std::string out;
  for (const ReportSection& section : model.sections()) {
    switch (section.kind) {
      case SectionKind::kSummary:
        out += "summary ";
        break;
      case SectionKind::kByArea:
        out += "areas ";
        break;
      case SectionKind::kSortedByName:
        out += "name ";
        break;
      case SectionKind::kTopTable:
        // Skips the ten characters of "Sorted by ", so "Sorted by From" gives "From"; substr()
        // throws for a title shorter than that.
        out += std::string(section.table->title).substr(10) + " ";
        break;
      case SectionKind::kSubjesByName:
        out += "subjects ";
        break;
      case SectionKind::kSubjesByTotal:
        out += "subjectTotals ";
        break;
      case SectionKind::kOriginTable:
        out += std::string(section.originTable->jsonKey) + " ";
        break;
      case SectionKind::kByDays:
        out += "days ";
        break;
      case SectionKind::kByWDay:
        out += "wday ";
        break;
      case SectionKind::kByTime:
        out += "time ";
        break;
      case SectionKind::kByRecTime:
        out += "recTime ";
        break;
    }
  }
  return out;
}

// What a JAM base keeps, and what the stat data file keeps.
constexpr BaseStores TEXTS = {false, false, true};
// The cases that expect "recTime" use these; with TEXTS that section is missing even when its
// switch is on.
constexpr BaseStores ARRIVALS = {true, true, false};

// Starts from the defaults and adds the percentage table, both subject tables and the receive
// times; no origin table is switched on here.
RunSettings everySection() {
  RunSettings settings;
  settings.sortByQPercent = true;
  settings.subjesByName = true;
  settings.subjesByTotal = true;
  settings.byRecTime = true;
  return settings;
}

TEST(ReportSectionsTest, EachFormListsItsSectionsInTheReportsOrder) {
  RunTotals counted;
  addUser(counted, "Al", 2, 1);
  addSubject(counted, "Hi", 2);
  addDay(counted, 2024, 3, 1, 2);
  counted.messageCount = 2;
  // 1 March 2024 was a Friday, index 5 when Sunday is 0. It is set by hand because addDay() lists
  // the day without touching the weekday counts.
  counted.timeCounts.weekdayCounts[5] = 2;
  finishSorting(counted);
  RunTotals nothing;
  finishSorting(nothing);
  // A node's run: the figures of its areas are there only when asked for.
  RunTotals node;
  // No day or weekday is counted for the node, so "days" and "wday" are missing from its text form
  // but still present in its document.
  addUser(node, "Al", 2, 1);
  node.messageCount = 2;
  node.areas.push_back(AreaFigures{});
  finishSorting(node);
  RunSettings defaults;
  RunSettings all = everySection();
  // With these three switches off the text loses exactly the summary, the To table and the days,
  // while the document still lists the summary and the days.
  RunSettings some = everySection();
  some.summary = false;
  some.sortByTo = false;
  some.byDays = false;
  const std::string everyTable =
      "summary name From To Total Size QPercent subjects subjectTotals days wday time ";
  // The document has no top table and no subjects by total, even for settings that switch them on.
  const std::string document = "summary name subjects days wday time ";
  // Having nothing counted removes the summary, the tables, the days and the weekdays, but not the
  // two sections by hour, so that case still expects "time recTime ".
  struct Case {
    const char* label;
    // The totals and settings are held by reference, so they must outlive the loop and be complete
    // before the models are made.
    const RunTotals& totals;
    const RunSettings& settings;
    ReportForm form;
    BaseStores stores;
    std::string expected;
  } cases[] = {
      {"defaults", counted, defaults, ReportForm::kText, TEXTS,
       "summary name From To Total Size days wday time "},
      {"every section, arrivals kept", counted, all, ReportForm::kHtml, ARRIVALS,
       everyTable + "recTime "},
      {"by receive time needs arrivals", counted, all, ReportForm::kText, TEXTS, everyTable},
      {"switched off", counted, some, ReportForm::kText, ARRIVALS,
       "name From Total Size QPercent subjects subjectTotals wday time recTime "},
      {"nothing counted", nothing, all, ReportForm::kText, ARRIVALS, "time recTime "},
      {"the document ignores the switches", counted, some, ReportForm::kJson, TEXTS, document},
      {"and holds what is empty", nothing, defaults, ReportForm::kJson, ARRIVALS,
       document + "recTime "},
      {"by area in the text", node, defaults, ReportForm::kText, TEXTS,
       "summary areas name From To Total Size time "},
      {"by area in the document", node, defaults, ReportForm::kJson, TEXTS,
       "summary areas name subjects days wday time "},
  };
  for (const Case& c : cases) {
    ReportModel model(c.totals, c.settings, c.form, c.stores);
    EXPECT_EQ(c.expected, kinds(model)) << c.label;
  }
}

TEST(ReportSectionsTest, OriginTablesShowWhatTheyFoundOrThatTheBaseCannotTell) {
  // One message of no known address, written with a known program.
  RunTotals counted;
  counted.origins.counted = true;
  MessageDigest digest;
  OriginDigest origin;
  digest.mask = STAT_FROM;
  // The digest only points to the origin, so the program name copied in below is seen by count()
  // as long as it is set before that call.
  digest.origin = &origin;
  std::strcpy(origin.origin.program, "hpt 1.9");
  counted.origins.count(digest);
  // finishSorting() does not touch the origins, so they are ranked here, after the last message is
  // counted.
  rankOrigins(counted.origins);
  RunTotals noTexts;
  noTexts.origins.textsKept = false;
  RunSettings settings;
  // Switches off the ordinary sections that are on by default, so that the text and the page are
  // left with origin tables alone. The document lists its fixed sections all the same.
  settings.summary = settings.sortByName = settings.sortByFrom = false;
  settings.sortByTo = settings.sortByTotal = settings.sortBySize = false;
  settings.byDays = settings.byWDay = settings.byTime = false;
  settings.sortByNet = settings.sortByNode = settings.programs = settings.sortByQuoters = true;
  struct Case {
    const char* label;
    const RunTotals& totals;
    ReportForm form;
    std::string expected;
  } cases[] = {
      // The quoters' table found no user and is left out of the text.
      {"text", counted, ReportForm::kText, "nets nodes programs "},
      {"document", counted, ReportForm::kJson,
       "summary name subjects nets nodes programs quoters days wday time "},
      {"a base that keeps no texts says so", noTexts, ReportForm::kHtml,
       "nets nodes programs quoters "},
  };
  for (const Case& c : cases) {
    ReportModel model(c.totals, settings, c.form, TEXTS);
    EXPECT_EQ(c.expected, kinds(model)) << c.label;
  }
}

}  // namespace
}  // namespace arvelt

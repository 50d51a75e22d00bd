// The origin tables made on a thread of their own while the users and the
// subjects are sorted: every form of the report comes out as when they are
// made one after the other (and the thread sanitizer finds no race).

#include "report/origin_tables_ahead.h"

#include <gtest/gtest.h>

#include <string>

#include "bases/base_catalogue.h"
#include "common/text_sink.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report.h"
#include "report_test_support.h"
#include "stats/accumulate.h"
#include "stats/origin_stats.h"

namespace arvelt {
namespace {

using testing_report::addSubject;
using testing_report::addUser;

// An area of 600 users and 300 subjects, whose messages came from 900
// nodes with 7 programs.
void countArea(RunTotals& totals) {
  for (int i = 0; i < 600; ++i) {
    std::string name = "User " + std::to_string(i * 7919 % 600);
    addUser(totals, name.c_str(), i % 9, i % 4, 1000 + 37u * i, 11u * (i % 50));
  }
  for (int i = 0; i < 300; ++i) addSubject(totals, ("Subject " + std::to_string(i)).c_str(), i % 5);
  totals.origins.counted = true;
  OriginCollector collector;
  for (int i = 0; i < 3000; ++i) {
    collector.reset();
    std::string origin = " * Origin: A node (2:50" + std::to_string(i % 3) + "/" +
                         std::to_string(i * 31 % 300) + ")";
    std::string pid = "\x01PID: Editor " + std::to_string(i % 7) + ".1";
    collector.takePiece(pid, false);
    collector.takePiece(origin, false);
    MessageDigest digest;
    OriginDigest originDigest;
    collector.finish(nullptr, originDigest.origin);
    digest.mask = STAT_FROM;
    digest.origin = &originDigest;
    digest.text.writtenBytes = 100u + i % 13;
    totals.origins.count(digest);
  }
}

RunSettings withEveryOriginTable() {
  RunSettings settings;
  settings.sortByNet = settings.sortByNode = settings.programs = true;
  settings.sortByQuoters = settings.sortByOriginal = true;
  return settings;
}

// The three forms of the report of |totals|, as sorted and drawn with
// the tables made |ahead| or one after the other.
std::string reports(RunTotals& totals, const RunSettings& settings, bool ahead) {
  BaseSelection selection;
  selection.baseType = 'M';
  selection.basePath = "area";
  std::string text, page, document;
  TextSink textSink(&text), pageSink(&page), documentSink(&document);
  if (ahead) {
    OriginTablesAhead origins(totals, settings);
    sortUsers(totals, settings);
    sortSubjects(totals, settings);
    printReport(totals, *baseKindOf(selection), settings, textSink, &origins);
    printHtmlReport(totals, selection, settings, pageSink, &origins);
    printJsonReport(totals, selection, settings, documentSink, &origins);
  } else {
    sortUsers(totals, settings);
    sortOrigins(totals, settings);
    sortSubjects(totals, settings);
    printReport(totals, *baseKindOf(selection), settings, textSink);
    printHtmlReport(totals, selection, settings, pageSink);
    printJsonReport(totals, selection, settings, documentSink);
  }
  textSink.flush();
  pageSink.flush();
  documentSink.flush();
  return text + "\n=====\n" + page + "\n=====\n" + document;
}

TEST(OriginTablesAheadTest, ReportsAsWhenMadeOneAfterTheOther) {
  const RunSettings cases[] = {withEveryOriginTable(), RunSettings()};
  for (const RunSettings& settings : cases) {
    RunTotals inTurn, ahead;
    countArea(inTurn);
    countArea(ahead);
    std::string expected = reports(inTurn, settings, false);
    // The tables switched on are there, with every node.
    EXPECT_EQ(settings.sortByQuoters, expected.find("Sorted by Quoters") != std::string::npos);
    EXPECT_EQ(settings.sortByNode, expected.find("2:502/299") != std::string::npos);
    EXPECT_EQ(expected, reports(ahead, settings, true));
  }
}

}  // namespace
}  // namespace arvelt

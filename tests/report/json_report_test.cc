// The JSON document: its bytes for a small run, for a run that counted
// nothing and for the stat data file, and the escaping of its strings.

#include "report/json_report.h"

#include <gtest/gtest.h>

#include <string>

#include "common/flavor.h"
#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::addDay;
using testing_report::addSubject;
using testing_report::addUser;
using testing_report::dayOf;
using testing_report::finishSorting;

// Runs the printer over a sink that writes into a local string and hands that string back, so a
// test can compare exact bytes. The string is returned while the sink still exists, so the whole
// document must have reached it by the time printJsonReport returns. Callers run finishSorting on
// the totals first.
std::string render(RunTotals& totals, const BaseSelection& selection, const RunSettings& settings) {
  std::string captured;
  TextSink sink(&captured);
  printJsonReport(totals, selection, settings, sink);
  return captured;
}

// The board stays 0 unless given; the tests that leave it so expect an area without a "board" key,
// while board 7 of type 'Q' is printed.
BaseSelection selectionOf(char baseType, const char* path, int32_t board = 0) {
  BaseSelection selection;
  selection.baseType = baseType;
  selection.basePath = path;
  selection.boardNumber = board;
  return selection;
}

// Takes the month counted from 1, as dayOf does, and sets the time of day before converting, so
// that a period can end on the last second of its day.
CalendarSeconds secondsOf(int year, int month, int day, int hour, int minute, int second) {
  std::tm t = dayOf(year, month, day);
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timeToSeconds(t);
}

TEST(JsonReportTest, WholeDocumentOfASmallRun) {
  setProgramFlavor(FLAVOR_ARVELT386);
  RunTotals totals;
  // Users, subjects and days all go in out of order. The document lists "ann" before "Bob" and
  // "abc" before "Hello", an order that ignores case; by plain byte values the capitals would come
  // first.
  addUser(totals, "Bob", 1, 2, 70, 0, 0);
  addUser(totals, "ann", 2, 1, 100, 50, 33);
  addSubject(totals, "Hello", 2);
  addSubject(totals, "abc", 1);
  // Two days are listed, but the summary says 3: it counts from the 1st to the 3rd with the empty
  // 2nd between. 3 messages over 3 days give 1 per day.
  addDay(totals, 2024, 3, 3, 1);
  addDay(totals, 2024, 3, 1, 2);
  totals.messageCount = 3;
  // Above 2147483647, so a count printed as a signed 32-bit number would come out negative.
  totals.countHits = 4000000000u;
  // Index 0 is Sunday. 2024-03-03 is a Sunday and 2024-03-01 a Friday, so these counts agree with
  // the days above.
  totals.timeCounts.weekdayCounts[0] = 1;
  totals.timeCounts.weekdayCounts[5] = 2;
  totals.timeCounts.writtenHourCounts[0] = 1;
  totals.timeCounts.writtenHourCounts[23] = 2;
  totals.timeCounts.receivedHourCounts[5] = 3;  // not shown: only the stat data file has them
  finishSorting(totals, false);

  RunSettings settings;
  settings.sortByName = false;  // section switches change nothing
  // A top count of 1 cuts the HTML table to one row; here both users must still be listed.
  settings.topByFrom = 1;
  settings.periodSet = true;
  settings.periodStart = secondsOf(2024, 3, 1, 0, 0, 0);
  // Later than the last counted day, which shows that the summary's "last" comes from the days and
  // not from the period.
  settings.periodEnd = secondsOf(2024, 3, 5, 23, 59, 59);
  settings.userName = "ann";
  settings.countText = "x\"y";
  settings.echoTag = "TAG";

  EXPECT_EQ(
      "{\n"
      "  \"program\": \"ARVELT/386\",\n"
      "  \"version\": \"0.12a\",\n"
      "  \"area\": {\"type\": \"hudson\", \"path\": \"/bbs/msg\", \"board\": 7, \"echoTag\": "
      "\"TAG\"},\n"
      "  \"settings\": {\"period\": {\"start\": \"2024-03-01T00:00:00\", \"end\": "
      "\"2024-03-05T23:59:59\"}, \"user\": \"ann\", \"count\": \"x\\\"y\"},\n"
      "  \"summary\": {\"messages\": 3, \"users\": 2, \"days\": 3, \"first\": \"2024-03-01\", "
      "\"last\": \"2024-03-03\", \"messagesPerDay\": 1, \"countHits\": 4000000000},\n"
      "  \"users\": [\n"
      "    {\"name\": \"ann\", \"from\": 2, \"to\": 1, \"total\": 3, \"written\": 100, "
      "\"quoted\": 50, \"quotePercent\": 33},\n"
      "    {\"name\": \"Bob\", \"from\": 1, \"to\": 2, \"total\": 3, \"written\": 70, "
      "\"quoted\": 0, \"quotePercent\": 0}\n"
      "  ],\n"
      "  \"subjects\": [\n"
      "    {\"subject\": \"abc\", \"messages\": 1},\n"
      "    {\"subject\": \"Hello\", \"messages\": 2}\n"
      "  ],\n"
      "  \"days\": [\n"
      "    {\"date\": \"2024-03-01\", \"messages\": 2},\n"
      "    {\"date\": \"2024-03-03\", \"messages\": 1}\n"
      "  ],\n"
      "  \"weekdays\": [1, 0, 0, 0, 0, 2, 0],\n"
      "  \"hours\": [1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2]\n"
      "}\n",
      render(totals, selectionOf('Q', "/bbs/msg", 7), settings));
  // The flavor is global to the program, and the next test expects "ARVELT/2" without setting it.
  // EXPECT_EQ does not leave the test on failure, so this line is reached even then; an ASSERT
  // above would skip it.
  setProgramFlavor(FLAVOR_ARVELT2);
}

// With no days the first and last dates are null and the average is 0, lists shrink to [], but
// weekdays and hours keep their 7 and 24 places.
TEST(JsonReportTest, RunThatCountedNothing) {
  RunTotals totals;
  finishSorting(totals);
  EXPECT_EQ(
      "{\n"
      "  \"program\": \"ARVELT/2\",\n"
      "  \"version\": \"0.12a\",\n"
      "  \"area\": {\"type\": \"fido\", \"path\": \"msgs\"},\n"
      "  \"settings\": {},\n"
      "  \"summary\": {\"messages\": 0, \"users\": 0, \"days\": 0, \"first\": null, "
      "\"last\": null, \"messagesPerDay\": 0, \"countHits\": 0},\n"
      "  \"users\": [],\n"
      "  \"subjects\": [],\n"
      "  \"days\": [],\n"
      "  \"weekdays\": [0, 0, 0, 0, 0, 0, 0],\n"
      "  \"hours\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n"
      "}\n",
      render(totals, selectionOf('O', "msgs"), RunSettings()));
}

// The stat data file adds the hours of arrival; a stored date that is no
// calendar day (here month 15 of 2090, past the calendar's range) is null.
TEST(JsonReportTest, StatDataFileAndUndatedDay) {
  RunTotals totals;
  addDay(totals, 2024, 3, 1, 1);
  std::tm broken{};
  // std::tm counts years from 1900 and months from 0, so 190 and 14 are year 2090 and month 15.
  broken.tm_year = 190;
  broken.tm_mon = 14;
  broken.tm_mday = 45;
  listDay(totals, broken)->count = 1;
  totals.messageCount = 2;
  totals.timeCounts.receivedHourCounts[5] = 2;
  finishSorting(totals);
  std::string document = render(totals, selectionOf('S', "stat.sdf"), RunSettings());
  EXPECT_NE(std::string::npos, document.find("  \"days\": [\n"
                                             "    {\"date\": \"2024-03-01\", \"messages\": 1},\n"
                                             "    {\"date\": null, \"messages\": 1}\n"
                                             "  ],\n"))
      << document;
  // The undated day sorts after the one in 2024, so it is the last day and its null shows up in
  // the summary too.
  EXPECT_NE(std::string::npos, document.find("\"first\": \"2024-03-01\", \"last\": null"))
      << document;
  // Comparing everything from the key to the end proves that the hours of arrival are the final
  // member of the document.
  EXPECT_EQ(
      ",\n  \"receivedHours\": [0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
      "0, 0]\n}\n",
      document.substr(document.rfind(",\n  \"receivedHours\"")));
}

// Code page 0 reads bytes as 437 does: \x94 is ö under both, but a Cyrillic letter under 866.
// Markup characters pass unchanged, unlike in the HTML page, and DEL is escaped like the control
// bytes below 0x20.
TEST(JsonReportTest, StringsAreEscapedAndConverted) {
  struct Case {
    const char* text;
    int codepage;
    const char* json;
  } cases[] = {
      {"", 0, "\"\""},
      {"Plain <b>&amp;</b> 'x'", 0, "\"Plain <b>&amp;</b> 'x'\""},
      {"say \"hi\"", 0, "\"say \\\"hi\\\"\""},
      {"C:\\FIDO\\", 0, "\"C:\\\\FIDO\\\\\""},
      {"\b\f\n\r\t", 0, "\"\\b\\f\\n\\r\\t\""},
      {"\x01\x1b[2J\x1f", 0, "\"\\u0001\\u001b[2J\\u001f\""},
      {"del\x7f", 0, "\"del\\u007f\""},
      {"J\x94rg \xe1", 437, "\"J\xc3\xb6rg \xc3\x9f\""},
      {"J\x94rg", 0, "\"J\xc3\xb6rg\""},
      {"\x94\x8e", 866, "\"\xd0\xa4\xd0\x9e\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    appendJsonString(out, c.text, c.codepage);
    EXPECT_EQ(c.json, out);
  }
  // A NUL inside a text is escaped too, not taken for its end.
  std::string out;
  // The length has to be given, because a view made from the bare literal would end at the NUL and
  // hold only "a".
  appendJsonString(out, std::string_view("a\0b", 3), 0);
  EXPECT_EQ("\"a\\u0000b\"", out);
}

// A path is a name of this system: given back as typed when it is UTF-8,
// read in the code page otherwise; names always in the code page.
TEST(JsonReportTest, PathAsTypedNamesInTheCodePage) {
  RunTotals totals;
  // Valid UTF-8, yet each byte is read by itself in the code page: \xc3 and \xb6 become two
  // box-drawing characters instead of one ö.
  addUser(totals, "J\xc3\xb6rg", 1);
  finishSorting(totals);
  std::string utf8Path = render(totals, selectionOf('O', "/bbs/m\xc3\xbcll"), RunSettings());
  EXPECT_NE(std::string::npos, utf8Path.find("\"path\": \"/bbs/m\xc3\xbcll\"")) << utf8Path;
  EXPECT_NE(std::string::npos, utf8Path.find("\"name\": \"J\xe2\x94\x9c\xe2\x95\xa2rg\""))
      << utf8Path;
  // A lone \x81 cannot be UTF-8, so this path is read in the code page, where it is ü, and comes
  // out the same as the UTF-8 path above.
  std::string bytePath = render(totals, selectionOf('O', "/bbs/m\x81ll"), RunSettings());
  EXPECT_NE(std::string::npos, bytePath.find("\"path\": \"/bbs/m\xc3\xbcll\"")) << bytePath;
}

}  // namespace
}  // namespace arvelt

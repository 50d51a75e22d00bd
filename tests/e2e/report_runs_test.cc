// Whole reports over one JAM area chosen to reach every table's edges:
// ties, long names and subjects, the worked hour-chart example and gaps of
// every kind between days. The index keeps the messages in a fixed order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dates.h"
#include "e2e/expected_run.h"
#include "support/calendar.h"
#include "support/jam_writer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Turns a local calendar date and time into the seconds a JAM message stores. The month is counted
// from 1, so the 3 passed by reportMessages means March.
uint32_t at(int year, int month, int day, int hour, int minute) {
  std::tm t = brokenDownTime(year, month, day, hour, minute);
  return timeToSeconds(t);
}

// Sender of one row and receiver of the next, so the long name turns up in both roles.
const char* const LONG_NAME = "Maximilian Alexander von Hohenberg";  // 34 characters
// 74 characters, 14 more than the column's sixty.
const char* const LONG_SUBJECT =
    "A subject that runs on and on well past the sixty characters of the column";

// Twenty messages: fifteen rounded to 11:00 and five to 10:00 (the worked
// example of the hour chart), on
// 1, 2, 5 and 10 March 2024 and 22 March 2024 (gaps of 1, 3, 5 and 12 days).
std::vector<JamMessage> reportMessages() {
  // Row order matters, as it is the order of the messages in the index and does not follow the
  // clock: on day 22, 11:05 is followed by 10:15 and 10:05. No minute goes past 29, so the nearest
  // hour is the row's own, as 11:29 gives 11:00; a later minute would upset the fifteen and five
  // of the hour chart.
  struct Row {
    const char* from;
    const char* to;
    const char* subject;
    int day, hour, minute;
    // Lines end in \r. An escape such as \x01 takes in every hex digit after it, so it must be
    // followed by another character, like the M of MSGID.
    const char* text;
  } rows[] = {
      {"Anna Berg", "Carl Dahl", "Modems", 1, 10, 10, "Hello Carl.\r> quoted\rwords\r"},
      {"Carl Dahl", "Anna Berg", "Re: Modems", 1, 11, 0, " AB> Hello Carl.\rYes.\r"},
      {"Anna Berg", "All", "re:   modems", 2, 11, 10, "x\r"},
      {"Bo Ek", "Anna Berg", LONG_SUBJECT, 2, 11, 29, "Short.\r"},
      {LONG_NAME, "Bo Ek", "Tossers", 5, 10, 20, "\x01MSGID: 1:2/3 4\rText here\rSEEN-BY: 1/2\r"},
      {"Carl Dahl", LONG_NAME, "Re: Tossers", 5, 11, 0, ">>> quote\r       > not a quote\r"},
      {"Bo Ek", "Carl Dahl", "Tossers", 5, 11, 5, "abc\r"},
      {"Anna Berg", "Bo Ek", "Nodelist", 10, 10, 29, "Nodelist day\r"},
      {"Carl Dahl", "All", "Nodelist", 10, 11, 15, "more\r"},
      {"Dora Fisk", "All", "Nodelist", 10, 11, 20, "Seven chars\r"},
      {"Dora Fisk", "Anna Berg", "Re: Nodelist", 10, 11, 25, "> q\r"},
      {"Anna Berg", "Dora Fisk", "Re: Nodelist", 10, 11, 0, "ok\r"},
      {"Bo Ek", "All", "Poll", 22, 11, 1, "poll\r"},
      {"Carl Dahl", "Bo Ek", "Poll", 22, 11, 2, "p\r"},
      {"Dora Fisk", "Carl Dahl", "Poll", 22, 11, 3, "pp\r"},
      {"Anna Berg", "Carl Dahl", "Poll", 22, 11, 4, "ppp\r"},
      {"Bo Ek", "Dora Fisk", "Poll", 22, 11, 5, "pppp\r"},
      {"Carl Dahl", "Anna Berg", "Poll", 22, 10, 15, "ppppp\r"},
      {"Dora Fisk", "Bo Ek", "Poll", 22, 10, 5, "pppppp\r"},
      {"Anna Berg", "All", "Poll", 22, 11, 6, "ppppppp\r"},
  };
  std::vector<JamMessage> messages;
  for (const Row& row : rows) {
    // A new message for each row, so that nothing carries over from the row before.
    JamMessage message;
    message.from = row.from;
    message.to = row.to;
    message.subject = row.subject;
    // The first row, with 1, 10, 10, becomes 1 March 2024 at 10:10.
    message.writtenSeconds = at(2024, 3, row.day, row.hour, row.minute);
    message.text = row.text;
    messages.push_back(message);
  }
  return messages;
}

// The area is written once and shared by all the runs, so a changed row can alter the expected
// output of several cases. The period in 2023 matches no message, since every row is dated 2024.
TEST(ReportRunsTest, WholeReportsOverOneArea) {
  TempDir dir;
  writeJamArea(dir.path(), "area", jamArea(reportMessages()));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"report_all_sections",
       {"jam", "area", "SortByQPercent", "SubjesByName", "SubjesByTotal", "ByRecTime"}},
      {"report_user", {"j", "area.jhr", "uAnna_Berg", "SubjesByName", "SortByQPercent"}},
      {"report_period", {"j", "area", "m2.3.2024-10.3.24", "SubjesByTotal:2"}},
      {"report_no_subjects", {"j", "area", "NoSubjes", "SubjesByName", "SubjesByTotal"}},
      {"report_top_counts", {"j", "area", "t2", "SortByTo:0", "SortBySize:-1", "SubjesByTotal:-7"}},
      {"report_outside_period", {"j", "area", "m1.1.2023-31.12.2023"}},
      {"report_switches_off",
       {"j", "area", "Summary-", "SortByName-", "SortByFrom-", "SortByTo-", "ByDays-", "cNode"}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, as all cases go through the same expectRun call.
    SCOPED_TRACE(c.name);
    expectRun(c.name, runProgram("arvelt2", c.arguments, dir.path()));
  }
}

}  // namespace
}  // namespace arvelt::testing

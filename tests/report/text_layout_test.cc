// The columns of the text report: the longest name and subject of the run,
// whether or not their lists were ever sorted.

#include "report/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::addSubject;
using testing_report::addUser;

TEST(TextLayoutTest, NamesUncappedSubjectsCappedAtSixty) {
  struct Case {
    const char* label;
    std::string name;
    std::string subject;
    int32_t nameWidth;
    int32_t subjectWidth;
  } cases[] = {
      {"nothing counted", "", "", 0, 0},
      {"short", "Al", "Hi", 2, 2},
      {"long name, subject at the cap", std::string(36, 'n'), std::string(60, 's'), 36, 60},
      {"subject past the cap", "Bo", std::string(71, 's'), 2, 60},
  };
  for (const Case& c : cases) {
    RunTotals totals;
    if (!c.name.empty()) {
      addUser(totals, "x", 1);
      addUser(totals, c.name.c_str(), 1);
      addSubject(totals, "y", 1);
      addSubject(totals, c.subject.c_str(), 1);
    }
    TextLayout layout = textLayout(totals);
    EXPECT_EQ(c.nameWidth, layout.nameWidth) << c.label;
    EXPECT_EQ(c.subjectWidth, layout.subjectWidth) << c.label;
  }
}

}  // namespace
}  // namespace arvelt

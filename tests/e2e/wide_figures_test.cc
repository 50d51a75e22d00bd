// The boxes of the text report stay whole over a big area: figures wider
// than their columns (Write and Size past their digits) are written in
// thousands, so every line of a box is as wide as its top border.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// The lines of every box of |report|: from a line that starts with the top
// left corner to the one that starts with the bottom left corner.
std::vector<std::vector<std::string>> boxesOf(const std::string& report) {
  std::vector<std::vector<std::string>> boxes;
  std::istringstream lines(report);
  std::string line;
  bool inBox = false;
  while (std::getline(lines, line)) {
    if (line.rfind("\xDA", 0) == 0) {
      boxes.emplace_back();
      inBox = true;
    }
    if (inBox) boxes.back().push_back(line);
    if (line.rfind("\xC0", 0) == 0) inBox = false;
  }
  return boxes;
}

TEST(WideFiguresTest, BoxesOfABigAreaStayWhole) {
  TempDir dir;
  // Four authors of 200,000 messages: each writes some 36 million bytes.
  ProgramRun made = runProgram(
      "make_area", {"sdf", "big.sdf", "--messages", "200000", "--users", "4", "--seed", "3"},
      dir.path());
  ASSERT_EQ(0, made.status) << made.err;
  ProgramRun run = runProgram("arvelt2", {"sdf", "big.sdf", "SubjesByName", "SubjesByTotal"},
                              dir.path(), PLAIN_CONSOLE);
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<std::vector<std::string>> boxes = boxesOf(run.out);
  ASSERT_EQ(7u, boxes.size()) << run.out;
  for (const std::vector<std::string>& box : boxes) {
    SCOPED_TRACE(box[1]);
    for (const std::string& line : box) EXPECT_EQ(box.front().size(), line.size()) << line;
  }
  // The figures that did not fit are there, in thousands: Write in the
  // table by name, Size in its top table.
  EXPECT_NE(std::string::npos, boxes[0][3].find("k\xB3      0\xB3  0\xB3")) << boxes[0][3];
  EXPECT_NE(std::string::npos, run.out.find("Size \xB3"));
  std::size_t size = run.out.find(" ---- Sorted by Size.");
  ASSERT_NE(std::string::npos, size);
  EXPECT_NE(std::string::npos, run.out.find("k\xB3\xDC", size));
}

}  // namespace
}  // namespace arvelt::testing

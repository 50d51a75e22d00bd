// The horizontal bar shared by the top tables and the day charts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "report/report.h"
#include "report_test_support.h"

namespace arvelt {
namespace {

using testing_report::cp437;
using testing_report::repeat;

TEST(MakeBarTest, CellsAreWidthTimesValueOverScale) {
  struct Case {
    const char* name;
    uint32_t width, value, scale;
    std::string expected;
  } cases[] = {
      {"value equal to scale fills the width", 60, 100, 100, repeat("▄", 60)},
      {"half", 40, 50, 100, repeat("▄", 20)},
      {"truncated, not rounded", 53, 7, 12, repeat("▄", 30)},
      {"zero value is empty", 60, 0, 100, ""},
      {"too small for one cell", 60, 1, 100, "┌"},
      {"zero scale draws no cells", 60, 5, 0, "┌"},
      {"zero scale and value", 60, 0, 0, ""},
      {"zero width, non-zero value", 0, 5, 5, "┌"},
      {"product needs 64 bits", 62, 0xFFFFFFFFu, 0xFFFFFFFFu, repeat("▄", 62)},
      {"product needs 64 bits, half", 62, 0x80000000u, 0xFFFFFFFFu, repeat("▄", 31)},
      {"1 against 3e9", 40, 1, 3000000000u, "┌"},
      // Only a wrapped counter can exceed its scale; the bar stays in its
      // column and in the buffer.
      {"value above scale", 60, 0xFFFFFF00u, 10, repeat("▄", 60)},
      {"width beyond the buffer", 200, 10, 10, repeat("▄", 62)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[BAR_BUFFER_SIZE];
    std::memset(buffer, 'x', sizeof(buffer));
    const char* bar = makeBar(buffer, c.width, c.value, c.scale);
    EXPECT_EQ(bar, buffer);
    EXPECT_EQ(cp437(c.expected), std::string(bar));
  }
}

}  // namespace
}  // namespace arvelt

// Numbers in settings tokens read like atoi and strtol, held within limits.

#include "settings/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace arvelt {
namespace {

// Runs a table of texts through readDecimal, comparing both the value and the number of characters
// consumed, then tries readAtoi on two texts. Where no digit follows the blanks and sign, the
// result must be 0 with nothing consumed.
TEST(DecimalTest, ReadsLikeStrtolWithinItsLimit) {
  struct Case {
    const char* text;
    // The upper bound; the lower one lies one further from zero. With 999999999, "-1000000001-"
    // reads as -1000000000 and all its digits are still consumed.
    int32_t limit;
    int32_t value;
    int consumed;
  } cases[] = {
      {"12", INT32_MAX, 12, 2},
      {" \t\n-12x", INT32_MAX, -12, 6},
      {"+7.3", INT32_MAX, 7, 2},
      {"0009", INT32_MAX, 9, 4},
      {"", INT32_MAX, 0, 0},
      {"x1", INT32_MAX, 0, 0},
      {"  -", INT32_MAX, 0, 0},
      {"+-3", INT32_MAX, 0, 0},
      {"2147483647", INT32_MAX, INT32_MAX, 10},
      {"-2147483648", INT32_MAX, INT32_MIN, 11},
      {"99999999999999999999999", INT32_MAX, INT32_MAX, 23},
      {"-99999999999999999999999", INT32_MAX, INT32_MIN, 24},
      {"1000000000.", 999999999, 999999999, 10},
      {"-1000000001-", 999999999, -1000000000, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(c.value, readDecimal(c.text, &end, c.limit));
    EXPECT_EQ(c.consumed, end - c.text);
  }
  EXPECT_EQ(-45, readAtoi(" -45abc"));
  EXPECT_EQ(0, readAtoi("abc"));
}

}  // namespace
}  // namespace arvelt

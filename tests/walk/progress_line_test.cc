// The progress line put together by hand is what printf makes of its
// formats, for every kind of field value a damaged header can give.

#include "walk/progress_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace arvelt {
namespace {

std::string printfLine(long number, const std::tm& t, const uint32_t* countHits, uint8_t mask) {
  const char* verdict = mask == 0 ? "Skipping  " : "Processing ";
  char line[PROGRESS_LINE_SIZE];
  // tm_mon + 1 in int arithmetic, wrapping as the program's always has.
  int month = static_cast<int>(static_cast<unsigned>(t.tm_mon) + 1u);
  // From 2000 on the year field shows the last two digits.
  int year = t.tm_year >= 100 ? t.tm_year % 100 : t.tm_year;
  if (countHits != nullptr) {
    std::snprintf(line, sizeof(line), "\rMsg %ld  %02d.%02d.%02d %02d:%02d  Count: %d %s", number,
                  t.tm_mday, month, year, t.tm_hour, t.tm_min, static_cast<int>(*countHits),
                  verdict);
  } else {
    std::snprintf(line, sizeof(line), "\rMsg %ld  %02d.%02d.%02d %02d:%02d %s", number, t.tm_mday,
                  month, year, t.tm_hour, t.tm_min, verdict);
  }
  return line;
}

TEST(ProgressLineTest, SameBytesAsPrintf) {
  const int values[] = {0, 1, 9, 10, 99, 100, 124, 12345, -1, -9, -10, -100, INT_MAX, INT_MIN + 1};
  const long numbers[] = {0, 7, 199997, 2147483647};
  const uint32_t hits[] = {0, 5, 2147483648u, 4294967295u};
  char buffer[PROGRESS_LINE_SIZE];
  for (int value : values) {
    for (int field = 0; field < 5; ++field) {
      std::tm t{};
      t.tm_mday = 3;
      t.tm_mon = 5;
      t.tm_year = 96;
      t.tm_hour = 10;
      t.tm_min = 30;
      int* fields[] = {&t.tm_mday, &t.tm_mon, &t.tm_year, &t.tm_hour, &t.tm_min};
      *fields[field] = value;
      for (long number : numbers) {
        for (uint32_t hit : hits) {
          for (uint8_t mask : {uint8_t{0}, uint8_t{15}}) {
            SCOPED_TRACE(printfLine(number, t, &hit, mask));
            EXPECT_EQ(printfLine(number, t, &hit, mask),
                      formatProgressLine(buffer, number, t, &hit, mask));
            EXPECT_EQ(printfLine(number, t, nullptr, mask),
                      formatProgressLine(buffer, number, t, nullptr, mask));
          }
        }
      }
    }
  }
  EXPECT_EQ("\rMsg 7  03.06.96 10:30  Count: 5 Processing ",
            formatProgressLine(buffer, 7, std::tm{0, 30, 10, 3, 5, 96, 0, 0, 0, 0, nullptr},
                               &hits[1], 1));
  EXPECT_EQ("\rMsg 14  01.03.24 23:05 Skipping  ",
            formatProgressLine(buffer, 14, std::tm{0, 5, 23, 1, 2, 124, 0, 0, 0, 0, nullptr},
                               nullptr, 0));
}

}  // namespace
}  // namespace arvelt

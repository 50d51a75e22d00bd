#include "sdf/stat_data_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <tuple>

namespace arvelt::testing {
namespace {

std::tm fields(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The seconds the reader gives back to the C library's calendar.
uint32_t byTheCLibrary(std::tm t) {
  int64_t seconds = timegm(&t);
  return seconds < 0 || seconds > 0xFFFFFFFFLL ? 0 : static_cast<uint32_t>(seconds);
}

// Every day from 1969 to 2107 at times of day in and out of range, and
// fields a damaged header gives, are stored as the C library reckons them.
TEST(StatDataRecordTest, StoredSecondsAreTheCLibrarys) {
  for (int year = 1969; year <= 2107; ++year) {
    for (int month = 0; month < 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        for (auto [hour, minute, second] : {std::tuple{0, 0, 0}, {23, 59, 60}, {12, 30, 15}}) {
          std::tm t = fields(year, month, day, hour, minute, second);
          ASSERT_EQ(byTheCLibrary(t), storedSecondsOf(t)) << year << "-" << month << "-" << day;
        }
      }
    }
  }
  for (std::tm t : {fields(2024, 14, 3, 1, 2, 3), fields(2024, -3, 40, 25, -1, 99),
                    fields(2086, 11, 31, 24, 0, 0), fields(2106, 1, 7, 6, 28, 16),
                    fields(2106, 1, 7, 6, 28, 15), fields(1970, 0, 1, 0, 0, -1)}) {
    EXPECT_EQ(byTheCLibrary(t), storedSecondsOf(t));
  }
  EXPECT_EQ(0u, storedSecondsOf(fields(2024, 5, 0, 12, 0, 0)));  // no date
}

}  // namespace
}  // namespace arvelt::testing

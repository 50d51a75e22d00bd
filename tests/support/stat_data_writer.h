#ifndef ARVELT_TESTS_SUPPORT_STAT_DATA_WRITER_H_
#define ARVELT_TESTS_SUPPORT_STAT_DATA_WRITER_H_

// Writes stat data files for tests: records of the area tag, the sender,
// the addressee and the subject, each closed by a NUL unless it has its
// maximum length of 80, 36, 36 or 72 characters, then four little-endian
// 32-bit numbers: time written, time received, text size and one not used.

#include <cstdint>
#include <string>
#include <vector>

namespace arvelt::testing {

struct StatDataRecord {
  std::string areaTag;
  std::string from;
  std::string to;
  std::string subject;
  uint32_t writtenSeconds = 0;
  uint32_t receivedSeconds = 0;
  int32_t textSize = 0;
  uint32_t unused = 0;
  // Damage: every text is stored as given and closed by a NUL, also at (or
  // beyond) its maximum length.
  bool alwaysNul = false;
};

// The bytes of one record.
std::string statDataRecord(const StatDataRecord& record);

// The bytes of a file holding |records| in this order.
std::string statDataFile(const std::vector<StatDataRecord>& records);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_STAT_DATA_WRITER_H_

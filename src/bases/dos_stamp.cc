/*
 * Unpacks a four-byte DOS date and time into a broken-down time, falling back to all zeros when it
 * does not convert.
 */
#include "bases/dos_stamp.h"

#include <cstring>

#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

std::tm breakDownDosStamp(const uint8_t* bytes) {
  std::tm t;
  std::memset(&t, 0, sizeof(t));
  unsigned date = decodeFixed16(bytes);
  unsigned time = decodeFixed16(bytes + 2);
  if (date == 0) return t;
  t.tm_mday = static_cast<int>(date & 0x1F);
  t.tm_mon = static_cast<int>((date >> 5 & 0x0F)) - 1;
  // tm_year counts from 1900, so a stored 15 becomes 95, the year 1995.
  t.tm_year = static_cast<int>(date >> 9) + 80;
  // Seconds are stored halved: 29 gives 58.
  t.tm_sec = static_cast<int>(time & 0x1F) * 2;
  t.tm_min = static_cast<int>(time >> 5 & 0x3F);
  t.tm_hour = static_cast<int>(time >> 11);
  // Month 0 would carry backwards, which the calendar does not take.
  if (t.tm_mon < 0 || normalizeTime(t) == INVALID_SECONDS) std::memset(&t, 0, sizeof(t));
  return t;
}

}  // namespace arvelt

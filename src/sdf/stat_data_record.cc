#include "sdf/stat_data_record.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

namespace {

// Reads are this large; a record is at most STAT_DATA_RECORD_SIZE_MAX bytes.
constexpr std::size_t SCAN_BUFFER_SIZE = 1 << 20;

// Puts the text of |field| (closed by a NUL within the field) at |out| as
// a record holds it, in a field of at most |maximum| bytes; returns the
// bytes put. The whole field is copied, a size known here that takes a
// few moves; what lies behind the text is covered by the next field.
template <int maximum, std::size_t size>
std::size_t putField(char* out, const char (&field)[size]) {
  static_assert(size == maximum + 1, "a field of the record holds the whole text");
  std::memcpy(out, field, size);
  std::size_t length = strnlen(field, maximum);
  return length == maximum ? length : length + 1;
}

// Days from 1970-01-01 to the given day of the Gregorian calendar, as the
// C library's gmtime counts them.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Counting the year from March puts the leap day last, so no month's start depends on it.
  // 1970-01-01 becomes day 306 (from 0) of year 1969; era 4 and yearOfEra 369 then give 584388 +
  // 135080 - 719468 = 0.
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The length of the text at |at| of at most |maximum| bytes that the
// reader takes, and the bytes it uses (with its NUL); -1 where the
// |available| bytes end first.
int textField(const uint8_t* at, std::size_t available, int maximum, int& used) {
  std::size_t look = available < static_cast<std::size_t>(maximum) ? available : maximum;
  const void* nul = std::memchr(at, 0, look);
  if (nul != nullptr) {
    int length = static_cast<int>(static_cast<const uint8_t*>(nul) - at);
    used = length + 1;
    return length;
  }
  // Without a NUL in reach, a field is complete only if all its maximum bytes were there: 36 bytes
  // of a name make a full field, 20 a record cut short.
  if (look < static_cast<std::size_t>(maximum)) return -1;
  used = maximum;
  return maximum;
}

}  // namespace

void appendRecord(std::string& out, const MessageInfo& info, uint32_t writtenSeconds,
                  uint32_t receivedSeconds, int32_t textSize) {
  char record[STAT_DATA_RECORD_SIZE_MAX];
  std::size_t length = putField<STAT_DATA_TAG_MAX>(record, info.areaTag);
  length += putField<STAT_DATA_NAME_MAX>(record + length, info.fromName);
  length += putField<STAT_DATA_NAME_MAX>(record + length, info.toName);
  length += putField<STAT_DATA_SUBJECT_MAX>(record + length, info.subject);
  uint8_t* numbers = reinterpret_cast<uint8_t*>(record + length);
  encodeFixed32(numbers + STAT_DATA_WRITTEN_OFFSET, writtenSeconds);
  encodeFixed32(numbers + STAT_DATA_RECEIVED_OFFSET, receivedSeconds);
  encodeFixed32(numbers + STAT_DATA_TEXT_SIZE_OFFSET, static_cast<uint32_t>(textSize));
  encodeFixed32(numbers + STAT_DATA_UNUSED_OFFSET, 0);
  out.append(record, length + STAT_DATA_NUMBERS_SIZE);
}

uint32_t storedSecondsOf(const std::tm& t) {
  if (t.tm_mday == 0) return 0;
  // Every field in range and a year the program's calendar holds, as the
  // dates of nearly all messages: their day from that calendar.
  if (t.tm_year >= 70 && t.tm_year <= 186 && t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_mday >= 1 &&
      t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour < 24 && t.tm_min >= 0 && t.tm_min < 60 &&
      t.tm_sec >= 0 && t.tm_sec <= 60) {
    return midnightSeconds(t) + static_cast<uint32_t>(t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
  }
  int64_t month = t.tm_mon;
  int64_t year = t.tm_year + 1900LL + month / 12;
  month %= 12;
  if (month < 0) {
    month += 12;
    --year;
  }
  int64_t seconds = daysFromCivil(year, month + 1, t.tm_mday) * 86400 + t.tm_hour * 3600LL +
                    t.tm_min * 60LL + t.tm_sec;
  if (seconds < 0 || seconds > 0xFFFFFFFFLL) return 0;
  return static_cast<uint32_t>(seconds);
}

bool RecordScan::fill(int wanted) {
  std::size_t held = buffer_.size() - start_;
  if (held >= static_cast<std::size_t>(wanted) || atEnd_) return true;
  // Dropping the records already given ends the life of the last record's bytes pointer. The
  // buffer then begins at offset_, so offset_ + had is where the file goes on.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
  start_ = 0;
  while (!atEnd_ && buffer_.size() < static_cast<std::size_t>(wanted)) {
    std::size_t had = buffer_.size();
    buffer_.resize(had + SCAN_BUFFER_SIZE);
    ssize_t got;
    do {
      got = pread(handle_, buffer_.data() + had, SCAN_BUFFER_SIZE,
                  offset_ + static_cast<int64_t>(had));
    } while (got < 0 && errno == EINTR);
    buffer_.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got < 0) error_ = true;
    if (got <= 0) atEnd_ = true;
  }
  return !error_;
}

bool RecordScan::next(ScannedRecord& record) {
  if (!fill(STAT_DATA_RECORD_SIZE_MAX)) return false;
  const uint8_t* at = buffer_.data() + start_;
  std::size_t available = buffer_.size() - start_;
  if (available == 0) return false;
  if (at[0] == 0) {
    emptyTag_ = true;
    return false;
  }
  std::size_t used = 0;
  for (int maximum :
       {STAT_DATA_TAG_MAX, STAT_DATA_NAME_MAX, STAT_DATA_NAME_MAX, STAT_DATA_SUBJECT_MAX}) {
    int fieldUsed = 0;
    if (textField(at + used, available - used, maximum, fieldUsed) < 0) {
      cutShort_ = true;
      return false;
    }
    used += static_cast<std::size_t>(fieldUsed);
  }
  if (available - used < STAT_DATA_NUMBERS_SIZE) {
    cutShort_ = true;
    return false;
  }
  record.receivedSeconds = decodeFixed32(at + used + STAT_DATA_RECEIVED_OFFSET);
  used += STAT_DATA_NUMBERS_SIZE;
  record.offset = offset_;
  record.length = static_cast<int>(used);
  record.bytes = at;
  offset_ += static_cast<int64_t>(used);
  start_ += used;
  return true;
}

}  // namespace arvelt

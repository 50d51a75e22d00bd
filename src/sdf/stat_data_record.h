#ifndef ARVELT_SDF_STAT_DATA_RECORD_H_
#define ARVELT_SDF_STAT_DATA_RECORD_H_

// The records of the stat data file as its writer makes them, and a scan
// that finds where the whole records of a file end.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "bases/message_base.h"
#include "bases/stat_data_format.h"

namespace arvelt {

// Appends the record of |info| (its areaTag must not be empty) to |out|.
void appendRecord(std::string& out, const MessageInfo& info, uint32_t writtenSeconds,
                  uint32_t receivedSeconds, int32_t textSize);

// Seconds since 1970 of |t| as the reader breaks them down again (the C
// library's gmtime); 0 for a time with no date (day of month 0) or one the
// 32 bits cannot hold.
uint32_t storedSecondsOf(const std::tm& t);

// One record where a scan found it.
struct ScannedRecord {
  int64_t offset = 0;
  int length = 0;
  uint32_t receivedSeconds = 0;
  const uint8_t* bytes = nullptr;  // valid until the next call of the scan
};

// Reads the records of an open stat data file from its start, as the
// reader does, through a buffer of its own.
class RecordScan {
 public:
  explicit RecordScan(int handle) : handle_(handle) {}

  // The next whole record; false at the end of the file, at a read error
  // (error() then true), at a record cut short by the end of the file
  // (cutShort() then true) and at a record whose area tag is empty, where
  // the reader stops (stoppedAtEmptyTag() then true).
  bool next(ScannedRecord& record);
  // Where the records that next() gave end.
  int64_t wholeEnd() const { return offset_; }
  bool cutShort() const { return cutShort_; }
  bool stoppedAtEmptyTag() const { return emptyTag_; }
  bool error() const { return error_; }

 private:
  // Makes the buffer hold at least |wanted| bytes from offset_, or all
  // that are left of the file.
  bool fill(int wanted);

  int handle_;
  std::vector<uint8_t> buffer_;
  std::size_t start_ = 0;  // index of offset_'s byte in buffer_
  int64_t offset_ = 0;
  bool atEnd_ = false;
  bool cutShort_ = false;
  bool emptyTag_ = false;
  bool error_ = false;
};

}  // namespace arvelt

#endif  // ARVELT_SDF_STAT_DATA_RECORD_H_

#include "sdf/stat_data_writer.h"

#include <cstring>

#include "measure/text_measure.h"
#include "sdf/stat_data_record.h"

namespace arvelt {

namespace {

// Records are handed to the file in pieces of about this size.
constexpr std::size_t RECORDS_PIECE = 1 << 20;

AppendResult fail(StatDataFile& file, int64_t records, const std::string& what) {
  AppendResult result;
  result.records = records;
  result.failure = what;
  std::string error;
  if (!file.rollback(error)) result.failure += "; " + error;
  return result;
}

}  // namespace

AppendResult appendMessages(StatDataFile& file, MessageBase& base, const AppendOptions& options) {
  AppendResult result;
  if (!file.begin(result.failure)) return result;
  base.setArrivalWanted(options.arrivalFromBase);
  // The text is measured as the statistics measure a counted author's,
  // with no count string.
  const int64_t readLimit = base.textReadLimit();
  int64_t textRead = 0;
  MessageInfo info;
  std::string records;
  std::string error;
  int64_t count = 0;
  while (base.nextMessage(info) == 1) {
    TextMeasure text = measureMessageText(base, std::nullopt);
    textRead += text.bytesRead;
    if (readLimit >= 0 && textRead > readLimit) {
      return fail(file, count,
                  "its messages point into one text again and again (at message " +
                      std::to_string(count + 1) + ")");
    }
    if (info.areaTag[0] == '\0') {
      std::size_t length =
          options.areaTag.size() < AREA_TAG_LENGTH ? options.areaTag.size() : AREA_TAG_LENGTH;
      std::memcpy(info.areaTag, options.areaTag.data(), length);
      info.areaTag[length] = '\0';
      // The reader ends the file at a record without a tag.
      if (length == 0) return fail(file, count, "gives no area tag");
    }
    uint32_t written = storedSecondsOf(info.writtenTime);
    uint32_t received = options.receivedSeconds;
    if (options.arrivalFromBase) {
      received = info.receivedTime.tm_mday != 0 ? storedSecondsOf(info.receivedTime) : written;
    }
    appendRecord(records, info, written, received, static_cast<int32_t>(text.writtenBytes));
    ++count;
    if (records.size() >= RECORDS_PIECE) {
      if (!file.append(records, error)) return fail(file, count, error);
      records.clear();
    }
  }
  std::string damage = base.damage();
  if (!damage.empty()) return fail(file, count, damage);
  if (!file.append(records, error) || !file.commit(error)) return fail(file, count, error);
  result.added = true;
  result.records = count;
  return result;
}

}  // namespace arvelt

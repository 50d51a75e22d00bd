#include "sdf/stat_data_writer.h"

#include <cstring>

#include "measure/text_measure.h"
#include "sdf/message_fingerprint.h"
#include "sdf/stat_data_record.h"

namespace arvelt {

namespace {

// Records are handed to the file in pieces of about this size: the one
// buffer of a piece is used again and again, and stays in the processor's
// cache.
constexpr std::size_t PIECE_SIZE = STAT_DATA_WRITE_PIECE;

AppendResult fail(StatDataFile& file, const AppendOptions& options, int64_t records,
                  const std::string& what) {
  AppendResult result;
  result.records = records;
  result.failure = what;
  std::string error;
  if (options.dupes != nullptr && !options.dupes->forgetEntries(file, error)) {
    result.failure += "; " + error;
    error.clear();
  }
  if (!file.rollback(error)) result.failure += "; " + error;
  return result;
}

// The last record of |records|, whose lookup in the duplicate index waits.
struct HeldRecord {
  bool waiting = false;
  uint64_t fingerprint = 0;
  uint32_t received = 0;
  std::size_t start = 0;  // where it begins in |records|
};

// Keeps the held record, or cuts it off the end of |records| where it is
// a duplicate.
void decideHeld(HeldRecord& held, DupeIndex& dupes, std::string& records, int64_t& count,
                int64_t& duplicates) {
  held.waiting = false;
  if (dupes.seenBefore(held.fingerprint, held.received)) {
    records.resize(held.start);
    ++duplicates;
    return;
  }
  ++count;
}

}  // namespace

AppendResult appendMessages(StatDataFile& file, MessageBase& base, const AppendOptions& options) {
  AppendResult result;
  if (options.dupes != nullptr && options.dupes->broken()) {
    result.failure =
        "not read: the duplicate index could not take back the messages of an input dropped before";
    return result;
  }
  if (!file.begin(result.failure)) return result;
  base.setArrivalWanted(options.arrivalFromBase);
  // The text is measured as the statistics measure a counted author's,
  // with no count string.
  const int64_t readLimit = base.textReadLimit();
  int64_t textRead = 0;
  MessageInfo info;
  std::string records;
  records.reserve(PIECE_SIZE + STAT_DATA_RECORD_SIZE_MAX);
  std::string error;
  int64_t count = 0;
  int64_t duplicates = 0;
  FingerprintedText fingerprinted(base);
  HeldRecord held;
  MessageBase& text = options.dupes != nullptr ? fingerprinted : base;
  while (base.nextMessage(info) == 1) {
    if (info.areaTag[0] == '\0') {
      std::size_t length =
          options.areaTag.size() < AREA_TAG_LENGTH ? options.areaTag.size() : AREA_TAG_LENGTH;
      std::memcpy(info.areaTag, options.areaTag.data(), length);
      info.areaTag[length] = '\0';
      // The reader ends the file at a record without a tag.
      if (length == 0) return fail(file, options, count, "gives no area tag");
    }
    uint32_t written = storedSecondsOf(info.writtenTime);
    if (options.dupes != nullptr) fingerprinted.start(info, written);
    TextMeasure measure = measureMessageText(text, std::nullopt);
    textRead += measure.bytesRead;
    if (readLimit >= 0 && textRead > readLimit) {
      return fail(file, options, count,
                  "its messages point into one text again and again (at message " +
                      std::to_string(count + duplicates + 1) + ")");
    }
    uint32_t received = options.receivedSeconds;
    if (options.arrivalFromBase) {
      received = info.receivedTime.tm_mday != 0 ? storedSecondsOf(info.receivedTime) : written;
    }
    if (options.dupes == nullptr) {
      appendRecord(records, info, written, received, static_cast<int32_t>(measure.writtenBytes));
      ++count;
    } else {
      // A message is looked up in the index while the next one is read:
      // its place in the index is asked of the memory now, and is at hand
      // by then.
      uint64_t fingerprint = fingerprinted.fingerprint();
      options.dupes->prefetch(fingerprint);
      if (held.waiting) decideHeld(held, *options.dupes, records, count, duplicates);
      if (options.dupes->pieceReady() && !options.dupes->writeEntries(file, error)) {
        return fail(file, options, count, error);
      }
      if (records.size() >= PIECE_SIZE) {
        if (!file.append(records, error)) return fail(file, options, count, error);
        records.clear();
      }
      held = {true, fingerprint, received, records.size()};
      appendRecord(records, info, written, received, static_cast<int32_t>(measure.writtenBytes));
      continue;
    }
    if (records.size() >= PIECE_SIZE) {
      if (!file.append(records, error)) return fail(file, options, count, error);
      records.clear();
    }
  }
  if (held.waiting) decideHeld(held, *options.dupes, records, count, duplicates);
  std::string damage = base.damage();
  if (!damage.empty()) return fail(file, options, count, damage);
  if (!file.append(records, error)) return fail(file, options, count, error);
  if (options.dupes != nullptr && !options.dupes->writeEntries(file, error)) {
    return fail(file, options, count, error);
  }
  if (!file.commit(error)) return fail(file, options, count, error);
  if (options.dupes != nullptr) options.dupes->keepEntries();
  result.duplicates = duplicates;
  result.added = true;
  result.records = count;
  return result;
}

}  // namespace arvelt

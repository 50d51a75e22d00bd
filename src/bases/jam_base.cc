#include "bases/jam_base.h"

#include <cstring>
#include <optional>

#include "bases/base_paths.h"
#include "bases/jam_format.h"
#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

namespace {

constexpr TextRules JAM_TEXT{JAM_TEXT_BLOCK_SIZE, 0, false};

}  // namespace

JamBase::JamBase(const std::string& path) : basePath_(path) {}

JamBase::~JamBase() { close(); }

int JamBase::open() {
  headerFile_.open(findIgnoringCase(baseFilePath(basePath_, JAM_EXTENSIONS, "jhr")));
  textFile_.open(findIgnoringCase(baseFilePath(basePath_, JAM_EXTENSIONS, "jdt")));
  indexFile_.open(findIgnoringCase(baseFilePath(basePath_, JAM_EXTENSIONS, "jdx")));
  return headerFile_.isOpen() && indexFile_.isOpen() ? 1 : -1;
}

int JamBase::nextMessage(MessageInfo& info) {
  info.clear();
  uint8_t recordBytes[JAM_INDEX_RECORD_SIZE];
  const uint8_t* record;
  do {
    if (indexFile_.readInPlace(&record, recordBytes, JAM_INDEX_RECORD_SIZE) <
        JAM_INDEX_RECORD_SIZE) {
      return 0;
    }
  } while (decodeFixed32(record + JAM_INDEX_CHECKSUM) == JAM_NO_MESSAGE);
  if (!headerFile_.seek(decodeFixed32(record + JAM_INDEX_HEADER_OFFSET))) return 0;
  uint8_t fixedBytes[JAM_FIXED_HEADER_SIZE];
  const uint8_t* fixed;
  if (headerFile_.readInPlace(&fixed, fixedBytes, JAM_FIXED_HEADER_SIZE) < JAM_FIXED_HEADER_SIZE) {
    return 0;
  }

  // |fixed| may point into the file's buffer: every field is taken before
  // the subfields are read.
  uint32_t subfieldLength = decodeFixed32(fixed + JAM_SUBFIELD_LENGTH);
  // A text length of 2 GiB or more reads as negative: a message without text.
  textLeft_ = static_cast<int32_t>(decodeFixed32(fixed + JAM_TEXT_LENGTH));
  // Broken down for each message in a few steps: a table of days kept
  // would be out of the cache by the next message, pushed out by its text.
  info.writtenTime = breakDownStoredSeconds(decodeFixed32(fixed + JAM_DATE_WRITTEN));
  if (arrivalWanted_ && decodeFixed32(fixed + JAM_DATE_PROCESSED) != 0) {
    info.receivedTime = breakDownStoredSeconds(decodeFixed32(fixed + JAM_DATE_PROCESSED));
  }
  textFile_.seek(decodeFixed32(fixed + JAM_TEXT_OFFSET));
  text_.reset();
  if (originsWanted_) {
    beginOrigins();
    readSubfields<true>(subfieldLength, info);
  } else {
    readSubfields<false>(subfieldLength, info);
  }
  return 1;
}

namespace {

// Whether the subfield |id| is read at all: the names and the subject,
// and where the origins are wanted the origin address, MSGID and PID.
template <bool originsWanted>
bool isReadSubfield(int id) {
  constexpr uint32_t fields = 1u << JAM_SENDER_NAME | 1u << JAM_RECEIVER_NAME | 1u << JAM_SUBJECT;
  constexpr uint32_t origins = 1u << JAM_ORIGIN_ADDRESS | 1u << JAM_MSGID | 1u << JAM_PID;
  constexpr uint32_t read = originsWanted ? fields | origins : fields;
  return id < 32 && (read >> id & 1u) != 0;
}

}  // namespace

template <bool originsWanted>
inline void JamBase::takeSubfield(int id, const uint8_t* data, int length, MessageInfo& info) {
  // The origin texts are taken where they lie; each ends at its first NUL,
  // as every stored text does, which the collector looks for in a MSGID or
  // an address only where it reads one.
  std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  char* field;
  int maxLength = NAME_LENGTH;
  switch (id) {
    case JAM_SENDER_NAME:
      field = info.fromName;
      break;
    case JAM_RECEIVER_NAME:
      field = info.toName;
      break;
    case JAM_SUBJECT:
      field = info.subject;
      maxLength = SUBJECT_LENGTH;
      break;
    case JAM_MSGID:
      if (originsWanted) origins_.takeMsgidInPlace(text);
      return;
    case JAM_PID:
      if (originsWanted) origins_.takePidInPlace(text);
      return;
    case JAM_ORIGIN_ADDRESS:
      if (originsWanted) origins_.takeHeaderAddressInPlace(text);
      return;
    default:
      return;
  }
  copyStoredText(data, length, field, maxLength);
}

template <bool originsWanted>
void JamBase::readSubfields(uint32_t length, MessageInfo& info) {
  uint8_t data[JAM_SUBFIELD_STORED_MAX];
  int32_t remaining = static_cast<int32_t>(length);
  // The subfields that lie in the file's buffer are taken where they lie,
  // as the reads below would take them; from the first that does not
  // lie there whole, they are read. Nothing reads the header file again
  // before the next message, so the origin texts taken from its buffer
  // stay there until the collector's finish.
  const uint8_t* window;
  int64_t windowLength = headerFile_.peekAvailable(&window);
  int64_t at = 0;
  while (remaining > 0 && at + JAM_SUBFIELD_HEAD_SIZE <= windowLength) {
    const uint8_t* head = window + at;
    int id = decodeFixed16(head + JAM_SUBFIELD_ID);
    uint32_t dataLength = decodeFixed32(head + JAM_SUBFIELD_DATA_LENGTH);
    bool read = isReadSubfield<originsWanted>(id);
    int wanted = dataLength < JAM_SUBFIELD_STORED_MAX ? static_cast<int>(dataLength)
                                                      : JAM_SUBFIELD_STORED_MAX;
    if (read && at + JAM_SUBFIELD_HEAD_SIZE + wanted > windowLength) break;
    remaining = static_cast<int32_t>(int64_t{remaining} - (int64_t{dataLength} + 8));
    if (read) takeSubfield<originsWanted>(id, head + JAM_SUBFIELD_HEAD_SIZE, wanted, info);
    at += JAM_SUBFIELD_HEAD_SIZE + int64_t{dataLength};
  }
  headerFile_.seek(headerFile_.position() + at);
  // The reads below refill the buffer and reuse |data|: the origin texts
  // taken so far, and each taken below, are copied into the collector.
  if (originsWanted && remaining > 0) origins_.keepTakenTexts();
  // Every turn reads a whole head or leaves, so the loop ends at the end of
  // the file whatever the lengths say.
  while (remaining > 0) {
    uint8_t headBytes[JAM_SUBFIELD_HEAD_SIZE];
    const uint8_t* head;
    if (headerFile_.readInPlace(&head, headBytes, JAM_SUBFIELD_HEAD_SIZE) <
        JAM_SUBFIELD_HEAD_SIZE) {
      return;
    }
    int id = decodeFixed16(head + JAM_SUBFIELD_ID);
    uint32_t dataLength = decodeFixed32(head + JAM_SUBFIELD_DATA_LENGTH);
    int64_t dataStart = headerFile_.position();
    // The count is 32-bit and wraps, as the stored lengths are 32-bit.
    remaining = static_cast<int32_t>(int64_t{remaining} - (int64_t{dataLength} + 8));
    if (isReadSubfield<originsWanted>(id)) {
      int wanted = dataLength < JAM_SUBFIELD_STORED_MAX ? static_cast<int>(dataLength)
                                                        : JAM_SUBFIELD_STORED_MAX;
      const uint8_t* stored;
      int got = headerFile_.readInPlace(&stored, data, wanted);
      takeSubfield<originsWanted>(id, stored, got, info);
      if (originsWanted) origins_.keepTakenTexts();
    }
    // The next head lies right behind the data, however long it is; a skip
    // past the end makes the next head read come up short. The data of
    // other subfields is not read at all.
    headerFile_.seek(dataStart + dataLength);
  }
}

int JamBase::close() {
  headerFile_.close();
  textFile_.close();
  indexFile_.close();
  return 0;
}

bool JamBase::nextTextPiece(std::string_view& piece, int size) {
  bool more = readBlockTextPiece(textFile_, text_, JAM_TEXT, &textLeft_, piece, size);
  lastPieceTextLength_ = more ? static_cast<std::size_t>(text_.pieceTextLength) : 0;
  return more;
}

BufferedText JamBase::bufferedText() {
  if (textLeft_ <= 0) return {};
  // The next block as the text pieces fetch it: as far as the buffer holds.
  if (text_.textPos >= text_.textFilled && !text_.fetchAvailable(textFile_)) return {};
  BufferedText text = text_.rest(false);
  text.endsText = textLeft_ <= text.length;
  if (text.endsText) text.length = textLeft_;
  return text;
}

void JamBase::skipBufferedText(int64_t length) {
  text_.textPos += static_cast<int32_t>(length);
  textLeft_ -= static_cast<int32_t>(length);
}

std::unique_ptr<MessageBase> JamBase::openIndexReader() const {
  auto reader = std::make_unique<JamBase>(basePath_);
  reader->headerFile_.openCopyOf(headerFile_);
  reader->textFile_.openCopyOf(textFile_);
  reader->indexFile_.openCopyOf(indexFile_);
  reader->indexFile_.setFillSize(INDEX_READER_FILL_SIZE);
  reader->headerFile_.setFillSize(SHARD_READER_FILL_SIZE);
  return reader;
}

int64_t JamBase::indexRecords() const { return indexFile_.size() / JAM_INDEX_RECORD_SIZE; }

int64_t JamBase::nextIndexRecord() const { return indexFile_.position() / JAM_INDEX_RECORD_SIZE; }

void JamBase::seekIndexRecord(int64_t record) { indexFile_.seek(record * JAM_INDEX_RECORD_SIZE); }

}  // namespace arvelt

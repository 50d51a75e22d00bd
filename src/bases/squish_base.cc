#include "bases/squish_base.h"

#include <bit>
#include <cstring>

#include "bases/base_paths.h"
#include "bases/dos_stamp.h"
#include "bases/squish_format.h"
#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

SquishBase::SquishBase(const std::string& path) : basePath_(path) {}

SquishBase::~SquishBase() { close(); }

int SquishBase::open() {
  if (!dataFile_.open(findIgnoringCase(baseFilePath(basePath_, SQUISH_EXTENSIONS, "sqd"))))
    return -1;
  if (!indexFile_.open(findIgnoringCase(baseFilePath(basePath_, SQUISH_EXTENSIONS, "sqi"))))
    return -1;
  return 1;
}

int SquishBase::nextMessage(MessageInfo& info) {
  info.areaTag[0] = '\0';
  // The index record, the frame header and the message header are taken
  // where they lie in the files' buffers, as a rule without a copy.
  uint8_t recordBytes[SQUISH_INDEX_RECORD_SIZE];
  const uint8_t* record;
  if (indexFile_.readInPlace(&record, recordBytes, SQUISH_INDEX_RECORD_SIZE) <
      SQUISH_INDEX_RECORD_SIZE) {
    return 0;
  }
  if (!dataFile_.seek(decodeFixed32(record + SQUISH_INDEX_FRAME_OFFSET))) return 0;
  uint8_t frameBytes[SQUISH_FRAME_HEADER_SIZE + SQUISH_MESSAGE_HEADER_SIZE];
  const uint8_t* frame;
  if (dataFile_.readInPlace(&frame, frameBytes, sizeof(frameBytes)) <
      static_cast<int>(sizeof(frameBytes))) {
    return 0;
  }
  const uint8_t* header = frame + SQUISH_FRAME_HEADER_SIZE;

  info.clear();
  copyStoredText(header + SQUISH_FROM_OFFSET, SQUISH_NAME_SIZE, info.fromName, NAME_LENGTH);
  copyStoredText(header + SQUISH_TO_OFFSET, SQUISH_NAME_SIZE, info.toName, NAME_LENGTH);
  copyStoredText(header + SQUISH_SUBJECT_OFFSET, SQUISH_SUBJECT_SIZE, info.subject, SUBJECT_LENGTH);
  // The date text ends at its first NUL or at the end of its field.
  const uint8_t* date = header + SQUISH_DATE_OFFSET;
  const void* dateNul = std::memchr(date, 0, SQUISH_DATE_SIZE);
  std::size_t dateLength =
      dateNul == nullptr ? SQUISH_DATE_SIZE
                         : static_cast<std::size_t>(static_cast<const uint8_t*>(dateNul) - date);
  parseFtsDate(reinterpret_cast<const char*>(date), dateLength, info.writtenTime);
  if (arrivalWanted_) info.receivedTime = breakDownDosStamp(header + SQUISH_ARRIVED_OFFSET);
  if (originsWanted_) {
    beginOrigins();
    const uint8_t* origin = header + SQUISH_ORIGIN_OFFSET;
    keepHeaderOrigin(decodeFixed16(origin), decodeFixed16(origin + 2), decodeFixed16(origin + 4),
                     decodeFixed16(origin + 6));
  }

  // The stored length is taken as signed: a huge one reads as negative and
  // then no ^A splits a line and the first NUL ends the text.
  controlLength_ = static_cast<int32_t>(decodeFixed32(frame + SQUISH_FRAME_CONTROL_LENGTH));
  textOffset_ = 0;
  text_.reset();
  return 1;
}

int SquishBase::close() {
  dataFile_.close();
  indexFile_.close();
  return 0;
}

bool SquishBase::nextTextPiece(std::string_view& piece, int size) {
  // A message's first piece fetches its block here as gatherTextPiece
  // would, so that its kludges too are taken in one step.
  if (size > 0 && text_.textPos >= text_.textFilled && !text_.fetchAvailable(dataFile_)) {
    piece = std::string_view();
    return false;
  }
  // Most pieces are text behind the control information that lies in the
  // block whole: taken in one step.
  const uint8_t* first = text_.textData + text_.textPos;
  int64_t controlLeft = static_cast<int64_t>(controlLength_) - textOffset_;
  int blockLeft = text_.textFilled - text_.textPos;
  if (controlLeft > 1 && size > 1 && blockLeft > 1 && first[0] == 1) {
    // A kludge: its ^A, then the bytes up to the next ^A, CR or NUL, when
    // they lie in the block and in the control information, or the piece
    // fills up before either ends. The CR or NUL is consumed, the ^A is
    // where the next piece begins.
    int limit = size - 1;
    if (limit > blockLeft - 1) limit = blockLeft - 1;
    if (limit > controlLeft - 1) limit = static_cast<int>(controlLeft - 1);
    int run = ordinaryRunLength(first + 1, limit, true, true);
    if (run < limit || run == size - 1) {
      int length = 1 + run;
      piece = std::string_view(reinterpret_cast<const char*>(first), length);
      int used = run < limit && first[length] != 1 ? length + 1 : length;
      text_.textPos += used;
      textOffset_ += used;
      return true;
    }
  }
  if (controlLeft == 0 && size > 1 && blockLeft >= size) {
    // The byte right behind the control information: a NUL or CR there
    // ends an empty line, any other byte begins the text's first line.
    uint8_t byte = first[0];
    if (byte == 0 || byte == '\r') {
      piece = std::string_view();
      ++text_.textPos;
      ++textOffset_;
      return true;
    }
    int run = ordinaryRunLength(first + 1, size - 1, true);
    int length = 1 + run;
    piece = std::string_view(reinterpret_cast<const char*>(first), length);
    int used = run < size - 1 && first[length] == '\r' ? length + 1 : length;
    text_.textPos += used;
    textOffset_ += used;
    return true;
  }
  if (controlLeft < 0 && size > 0 && blockLeft >= size) {
    int run = ordinaryRunLength(first, size, true);
    piece = std::string_view(reinterpret_cast<const char*>(first), run);
    text_.textPos += run;
    textOffset_ += run;
    if (run == size) return true;
    if (first[run] == 0) return run > 0;
    ++text_.textPos;
    ++textOffset_;
    return true;
  }
  return gatherTextPiece(piece, size);
}

bool SquishBase::gatherTextPiece(std::string_view& piece, int size) {
  // Step by step, the runs gathered in place. The size of a block changes
  // nothing, so the text is taken as far as the file's buffer holds it.
  PieceRuns runs(text_.pieceAside, size);
  bool ended = false;
  while (runs.stored() < size) {
    if (text_.textPos >= text_.textFilled) {
      runs.setAside();
      if (!text_.fetchAvailable(dataFile_)) {
        ended = true;
        break;
      }
    }
    int limit = text_.textFilled - text_.textPos;
    if (limit > size - runs.stored()) limit = size - runs.stored();
    const uint8_t* start = text_.textData + text_.textPos;
    int64_t controlLeft = controlLength_ - textOffset_;
    if (controlLeft < 0) {
      int run = ordinaryRunLength(start, limit, true);
      runs.add(start, run);
      text_.textPos += run;
      textOffset_ += run;
      if (run == limit) continue;
      if (start[run] == 0) {
        ended = true;
        break;
      }
      ++text_.textPos;
      ++textOffset_;
      break;
    }
    uint8_t byte = start[0];
    if (controlLeft > 0 && !(byte == 1 && runs.stored() == 0)) {
      if (limit > controlLeft) limit = static_cast<int>(controlLeft);
      int run = ordinaryRunLength(start, limit, true, true);
      runs.add(start, run);
      text_.textPos += run;
      textOffset_ += run;
      if (run == limit) continue;
      if (start[run] == 1) break;
    } else {
      ++text_.textPos;
      ++textOffset_;
      if (byte != 0 && byte != '\r') {
        runs.add(start, 1);
        continue;
      }
      break;
    }
    ++text_.textPos;
    ++textOffset_;
    break;
  }
  piece = runs.piece();
  return !(ended && runs.stored() == 0);
}

BufferedText SquishBase::bufferedText() {
  // The control information follows rules of its own; behind it the text
  // is plain lines up to its NUL. So is the byte right behind it unless a
  // NUL, which there ends an empty line.
  if (textOffset_ < controlLength_) return {};
  // The next block as gatherTextPiece fetches it: as far as the buffer holds.
  if (text_.textPos >= text_.textFilled && !text_.fetchAvailable(dataFile_)) return {};
  if (textOffset_ == controlLength_ && text_.textData[text_.textPos] == 0) return {};
  return text_.rest(true);
}

void SquishBase::skipBufferedText(int64_t length) {
  text_.textPos += static_cast<int32_t>(length);
  textOffset_ += length;
}

namespace {

// The ^As (|kludges|) and the CRs and NULs (|ends|) among the |count|
// bytes at |from|, at most 64, one bit for each; where |readable|, all 64
// bytes may be read. Inline in both forms of skipKludges: it runs for
// every 64 bytes of the control information.
[[gnu::always_inline]] inline void controlStopBits(const uint8_t* from, int count, bool readable,
                                                   uint64_t& kludges, uint64_t& ends) {
  kludges = 0;
  ends = 0;
#if defined(__SSE2__)
  if (readable) {
    for (int part = 0; part < 4; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
      __m128i kludge = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(1));
      __m128i end = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                 _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
      kludges |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(kludge))} << (16 * part);
      ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(end))} << (16 * part);
    }
    uint64_t within = count == 64 ? ~0ull : (1ull << count) - 1;
    kludges &= within;
    ends &= within;
    return;
  }
#endif
  for (int i = 0; i < count; ++i) {
    if (from[i] == 1) kludges |= 1ull << i;
    if (from[i] == 0 || from[i] == '\r') ends |= 1ull << i;
  }
}

}  // namespace

void SquishBase::takeOriginKludge(const uint8_t* control, int64_t start, int64_t end) {
  if (origins_.kludgesDecided()) return;
  origins_.takeKludge(std::string_view(reinterpret_cast<const char*>(control + start + 1),
                                       static_cast<std::size_t>(end - start - 1)));
}

MessageBase::Kludges SquishBase::skipKludges(int size) {
  return originsWanted_ ? skipKludgesOf<true>(size) : skipKludgesOf<false>(size);
}

template <bool originsWanted>
MessageBase::Kludges SquishBase::skipKludgesOf(int size) {
  // Taken where the control information and the byte behind it lie in the
  // block whole and are kludges alone: pieces split at each ^A, the last
  // one ended by a NUL or CR that closes the control information, or by
  // one right behind it, which is consumed. Any other shape goes piece by
  // piece.
  if (textOffset_ != 0 || controlLength_ <= 0) return {};
  if (text_.textPos >= text_.textFilled && !text_.fetchAvailable(dataFile_)) return {};
  int64_t length = controlLength_;
  int64_t blockLeft = text_.textFilled - text_.textPos;
  if (length >= blockLeft) return {};
  const uint8_t* control = text_.textData + text_.textPos;
  if (control[0] != 1) return {};
  Kludges kludges;
  kludges.pieces = 1;
  int64_t pieceStart = 0;
  bool closedInside = false;  // by a NUL or CR, its last byte
  for (int64_t at = 0; at < length; at += 64) {
    int count = length - at < 64 ? static_cast<int>(length - at) : 64;
    uint64_t starts, ends;
    controlStopBits(control + at, count, blockLeft - at >= 64, starts, ends);
    if (ends != 0) {
      // A line end other than the last byte: other rules follow.
      if (at + count != length || ends != 1ull << (count - 1)) return {};
      closedInside = true;
    }
    for (starts &= at == 0 ? ~1ull : ~0ull; starts != 0; starts &= starts - 1) {
      int64_t next = at + std::countr_zero(starts);
      if (next - pieceStart >= size) return {};
      // The kludge behind is whole, as its piece would be: should the
      // control information turn out to need the pieces, they hand it
      // over again, and the first MSGID and PID decide all the same.
      if (originsWanted) takeOriginKludge(control, pieceStart, next);
      ++kludges.pieces;
      pieceStart = next;
    }
  }
  int64_t end = closedInside ? length - 1 : length;
  if (end - pieceStart >= size) return {};
  if (!closedInside && control[length] != 0 && control[length] != '\r') return {};
  int64_t consumed = end + 1;
  kludges.pieceBytes = end;
  if (originsWanted) takeOriginKludge(control, pieceStart, end);
  text_.textPos += static_cast<int32_t>(consumed);
  textOffset_ = consumed;
  return kludges;
}

std::unique_ptr<MessageBase> SquishBase::openIndexReader() const {
  auto reader = std::make_unique<SquishBase>(basePath_);
  reader->dataFile_.openCopyOf(dataFile_);
  reader->indexFile_.openCopyOf(indexFile_);
  reader->indexFile_.setFillSize(INDEX_READER_FILL_SIZE);
  reader->dataFile_.setFillSize(SHARD_READER_FILL_SIZE);
  return reader;
}

int64_t SquishBase::indexRecords() const { return indexFile_.size() / SQUISH_INDEX_RECORD_SIZE; }

int64_t SquishBase::nextIndexRecord() const {
  return indexFile_.position() / SQUISH_INDEX_RECORD_SIZE;
}

void SquishBase::seekIndexRecord(int64_t record) {
  indexFile_.seek(record * SQUISH_INDEX_RECORD_SIZE);
}

}  // namespace arvelt

#include "bases/hudson_base.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bases/base_paths.h"
#include "bases/hudson_format.h"
#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

namespace {

constexpr TextRules HUDSON_TEXT_RULES = {HUDSON_TEXT_BLOCK_SIZE, HUDSON_TEXT_FIRST_BYTE, true};

// The text of this many blocks at most is joined for measuring in place:
// more than nearly every message holds.
constexpr int JOINED_BLOCKS = 64;
constexpr int BLOCK_TEXT_SIZE = HUDSON_TEXT_BLOCK_SIZE - HUDSON_TEXT_FIRST_BYTE;

// Copies the text of one whole block, BLOCK_TEXT_SIZE bytes: sixteen at a
// time, the last sixteen overlapping the ones before, where the compiler
// would make a string move of a copy this size, slow to start.
void copyBlockText(uint8_t* to, const uint8_t* from) {
#if defined(__SSE2__)
  static_assert(BLOCK_TEXT_SIZE >= 16);
  constexpr int LAST = BLOCK_TEXT_SIZE - 16;
#pragma GCC unroll 16
  for (int i = 0; i < LAST; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
  }
  __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + LAST));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + LAST), last);
#else
  std::memcpy(to, from, BLOCK_TEXT_SIZE);
#endif
}

// Two characters read as a number, whatever they are: digits give their
// value, anything else a number normalizeTime deals with.
int digitPair(const uint8_t* characters) {
  return (characters[0] - '0') * 10 + (characters[1] - '0');
}

// Copies a length-prefixed text into |out|, MAX + 1 bytes that are all
// zero: as many characters as its length byte says, but at most MAX and
// none from its first NUL on; the characters may run past the field.
template <int MAX>
void copyCountedText(const uint8_t* field, char* out) {
  int length = field[0] < MAX ? field[0] : MAX;
  const uint8_t* text = field + 1;
#if defined(__SSE2__)
  // Sixteen characters at a time, the last sixteen overlapping the ones
  // before, so that nothing past the MAX characters is read: every header
  // holds three of these fields, each of a dozen characters or so, too few
  // to pay for a call of memchr and of memcpy.
  static_assert(MAX >= 16 && MAX < 128);
  const __m128i zero = _mm_setzero_si128();
  int end = length;
  for (int at = 0; at < length; at += 16) {
    int from = at + 16 <= MAX ? at : MAX - 16;
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    // A NUL before |at| in an overlapping chunk was found in the one before.
    unsigned nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
    if (nuls != 0) {
      end = std::min(end, from + std::countr_zero(nuls));
      break;
    }
  }
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i ends = _mm_set1_epi8(static_cast<char>(end));
  for (int at = 0; at < end; at += 16) {
    int from = at + 16 <= MAX ? at : MAX - 16;
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    __m128i kept =
        _mm_cmplt_epi8(_mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(from))), ends);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + from), _mm_and_si128(chunk, kept));
  }
#else
  copyStoredText(text, length, out, MAX);
#endif
}

}  // namespace

HudsonBase::HudsonBase(const std::string& directory, int boardNumber)
    : directoryPath_(directory), boardNumber_(static_cast<uint8_t>(boardNumber)) {}

HudsonBase::~HudsonBase() { close(); }

int HudsonBase::open() {
  headerFile_.open(findIgnoringCase(joinPath(directoryPath_, "msghdr.bbs")));
  indexFile_.open(findIgnoringCase(joinPath(directoryPath_, "msgidx.bbs")));
  textFile_.open(findIgnoringCase(joinPath(directoryPath_, "msgtxt.bbs")));
  return headerFile_.isOpen() && indexFile_.isOpen() ? 1 : -1;
}

int HudsonBase::nextMessage(MessageInfo& info) {
  info.areaTag[0] = '\0';
  // Records are read where the files' buffers hold them; |header| and
  // |record| point there, or at the copies when a record is cut by a buffer's end.
  uint8_t headerCopy[HUDSON_HEADER_SIZE];
  const uint8_t* header;
  for (;;) {
    uint8_t recordCopy[HUDSON_INDEX_RECORD_SIZE];
    const uint8_t* record;
    if (indexFile_.readInPlace(&record, recordCopy, HUDSON_INDEX_RECORD_SIZE) <
        HUDSON_INDEX_RECORD_SIZE) {
      return 0;
    }
    uint32_t number = decodeFixed16(record + HUDSON_INDEX_NUMBER);
    if (number == HUDSON_DELETED_NUMBER || record[HUDSON_INDEX_BOARD] != boardNumber_) continue;
    // Message number 0 gives a negative position, which ends the walk.
    int64_t position = (static_cast<int64_t>(number) - 1) * HUDSON_HEADER_SIZE;
    if (!headerFile_.seek(position)) return 0;
    if (headerFile_.readInPlace(&header, headerCopy, HUDSON_HEADER_SIZE) < HUDSON_HEADER_SIZE) {
      return 0;
    }
    if ((header[HUDSON_ATTRIBUTES] & HUDSON_ATTRIBUTE_DELETED) != 0) continue;
    if (header[HUDSON_HEADER_BOARD] != boardNumber_) continue;
    break;
  }

  // Without a text file the seek fails and the text reads as ended.
  textFile_.seek(static_cast<int64_t>(decodeFixed16(header + HUDSON_FIRST_BLOCK)) *
                 HUDSON_TEXT_BLOCK_SIZE);
  text_.reset();
  textBlocksLeft_ = static_cast<int>(decodeFixed16(header + HUDSON_BLOCK_COUNT));

  info.clear();
  if (originsWanted_) {
    beginOrigins();
    keepHeaderOrigin(0, decodeFixed16(header + HUDSON_ORIGIN_NET),
                     decodeFixed16(header + HUDSON_ORIGIN_NODE), 0);
  }
  copyCountedText<NAME_LENGTH>(header + HUDSON_FROM, info.fromName);
  copyCountedText<NAME_LENGTH>(header + HUDSON_TO, info.toName);
  copyCountedText<SUBJECT_LENGTH>(header + HUDSON_SUBJECT, info.subject);

  // Time "HH:MM" and date "MM-DD-YY" behind their length bytes; neither
  // the length bytes nor the separators are looked at.
  const uint8_t* time = header + HUDSON_TIME + 1;
  const uint8_t* date = header + HUDSON_DATE + 1;
  std::tm& written = info.writtenTime;
  written.tm_hour = digitPair(time);
  written.tm_min = digitPair(time + 3);
  written.tm_mon = digitPair(date) - 1;
  written.tm_mday = digitPair(date + 3);
  int year = digitPair(date + 6);
  // Two-digit years below 70 belong to this century.
  written.tm_year = year >= 0 && year < 70 ? year + 100 : year;
  normalizeTime(written);
  return 1;
}

int HudsonBase::close() {
  headerFile_.close();
  indexFile_.close();
  textFile_.close();
  return 0;
}

bool HudsonBase::nextTextPiece(std::string_view& piece, int size) {
  return readBlockTextPiece(textFile_, text_, HUDSON_TEXT_RULES, nullptr, piece, size);
}

BufferedText HudsonBase::bufferedText() {
  while (text_.textPos >= text_.textFilled) {
    if (!joinTextBlocks()) return {};
  }
  return text_.rest(true);
}

bool HudsonBase::joinTextBlocks() {
  if (joinedText_ == nullptr) {
    joinedText_ = std::make_unique_for_overwrite<uint8_t[]>(JOINED_BLOCKS * BLOCK_TEXT_SIZE);
  }
  // The blocks the header counts are joined without a look for the NUL,
  // which a sound base has in the last of them. Behind them (a text that
  // fills its last block runs on, or the count is wrong) the blocks are
  // joined up to the one that holds a NUL.
  bool counted = textBlocksLeft_ > 0;
  int wanted = counted && textBlocksLeft_ < JOINED_BLOCKS ? textBlocksLeft_ : JOINED_BLOCKS;
  // The blocks are taken where the file's buffer holds them, as many at a
  // time as it does.
  int64_t start = textFile_.position();
  const uint8_t* data;
  int got = textFile_.readAvailable(&data, wanted * HUDSON_TEXT_BLOCK_SIZE);
  if (got <= 0) return false;
  if (got < HUDSON_TEXT_BLOCK_SIZE) {
    // A block cut by the end of the buffer or of the file: read as the
    // pieces read it, whole where the file goes on.
    textFile_.seek(start);
    got = textFile_.readInPlace(&data, text_.textBuffer, HUDSON_TEXT_BLOCK_SIZE);
    if (got <= 0) return false;
  }
  int blocks = got < HUDSON_TEXT_BLOCK_SIZE ? 1 : got / HUDSON_TEXT_BLOCK_SIZE;
  int joined = 0;
  int used = 0;
  while (used < blocks) {
    const uint8_t* text = data + used * HUDSON_TEXT_BLOCK_SIZE + HUDSON_TEXT_FIRST_BYTE;
    int length = std::min(got - used * HUDSON_TEXT_BLOCK_SIZE, HUDSON_TEXT_BLOCK_SIZE) -
                 HUDSON_TEXT_FIRST_BYTE;
    ++used;
    if (length <= 0) break;
    if (length == BLOCK_TEXT_SIZE) {
      copyBlockText(joinedText_.get() + joined, text);
    } else {
      std::memcpy(joinedText_.get() + joined, text, length);
    }
    joined += length;
    if (!counted && std::memchr(text, 0, length) != nullptr) break;
  }
  // The pieces go on at the first block not joined.
  textFile_.seek(start + std::min(got, used * HUDSON_TEXT_BLOCK_SIZE));
  if (counted) textBlocksLeft_ -= used;
  text_.textData = joinedText_.get();
  text_.textFilled = joined;
  text_.textPos = 0;
  return true;
}

void HudsonBase::skipBufferedText(int64_t length) { text_.textPos += static_cast<int32_t>(length); }

std::unique_ptr<MessageBase> HudsonBase::openIndexReader() const {
  auto reader = std::make_unique<HudsonBase>(directoryPath_, boardNumber_);
  reader->indexFile_.openCopyOf(indexFile_);
  reader->indexFile_.setFillSize(INDEX_READER_FILL_SIZE);
  reader->headerFile_.openCopyOf(headerFile_);
  reader->textFile_.openCopyOf(textFile_);
  return reader;
}

int64_t HudsonBase::indexRecords() const { return indexFile_.size() / HUDSON_INDEX_RECORD_SIZE; }

int64_t HudsonBase::nextIndexRecord() const {
  return indexFile_.position() / HUDSON_INDEX_RECORD_SIZE;
}

void HudsonBase::seekIndexRecord(int64_t record) {
  indexFile_.seek(record * HUDSON_INDEX_RECORD_SIZE);
}

}  // namespace arvelt

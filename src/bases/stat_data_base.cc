#include "bases/stat_data_base.h"

#include <errno.h>
#include <sys/file.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bases/stat_data_format.h"
#include "common/dates.h"
#include "common/little_endian.h"

namespace arvelt {

namespace {

// The records are read a few bytes at a time; a large buffer makes one
// system call serve several hundred records. The bytes delivered
// do not depend on the buffer's size.
constexpr int READ_BUFFER_SIZE = 64 * 1024;

// Reads a text of at most |maximum| bytes up to its NUL into |out|, which
// holds maximum + 1 bytes, and closes it with a NUL. Returns its length.
int readStoredText(BufferedFile& file, char* out, int maximum) {
  int length = file.readUntil(out, 0, maximum);
  out[length] = '\0';
  return length;
}

// Reads a little-endian 32-bit number. A number cut short by the end of the
// file is not there: |present| is false and the result 0.
uint32_t readNumber(BufferedFile& file, bool& present) {
  uint8_t bytes[STAT_DATA_NUMBER_SIZE] = {0, 0, 0, 0};
  present = file.read(bytes, STAT_DATA_NUMBER_SIZE) == STAT_DATA_NUMBER_SIZE;
  if (!present) return 0;
  return decodeFixed32(bytes);
}

// The bytes a record is taken from: the longest record and room for a NUL
// behind each of its four texts, which the searches of the texts may read.
constexpr int RECORD_MAX = STAT_DATA_RECORD_SIZE_MAX + 4;

// A record taken field by field where it lies in the file's buffer: the
// same fields, and the same bytes used, as readStoredText and readNumber
// take from the file.
struct RecordBytes {
  const uint8_t* at;
  int left;  // bytes from |at| to the end of the file or of the record's room

  // False once a field ran past the end of the bytes at hand: the record
  // was cut short.
  bool whole = true;

  // readStoredText.
  void takeText(char* out, int maximum) {
    int room = maximum < left ? maximum : left;
    int length = nulIndex(room);
    if (length == room && room < maximum) whole = false;
    copyShort(out, at, length);
    out[length] = '\0';
    int used = length < room ? length + 1 : length;
    at += used;
    left -= used;
  }

  // memcpy of the |length| bytes of a text: names and subjects are short,
  // and a string move, which the compiler makes of a copy it knows to be
  // short, costs more to start than such a text costs in word moves. Only
  // the |length| bytes at |out| are written.
  static void copyShort(char* out, const uint8_t* from, int length) {
    if (length >= 8) {
      int i = 0;
      for (; i + 8 <= length; i += 8) moveWord(out + i, from + i);
      // The last eight, overlapping the ones before.
      if (i < length) moveWord(out + length - 8, from + length - 8);
      return;
    }
    if (length >= 4) {
      moveBytes<4>(out, from);
      moveBytes<4>(out + length - 4, from + length - 4);
      return;
    }
    for (int i = 0; i < length; ++i) out[i] = static_cast<char>(from[i]);
  }
  static void moveWord(char* out, const uint8_t* from) { moveBytes<8>(out, from); }
  template <int N>
  static void moveBytes(char* out, const uint8_t* from) {
    char word[N];
    std::memcpy(word, from, N);
    std::memcpy(out, word, N);
  }

  // Where the first NUL of the next |room| bytes is; |room| when none is.
  // The texts are short: searched sixteen bytes at a time, inline, as far
  // as the bytes at hand reach.
  int nulIndex(int room) const {
    int i = 0;
#if defined(__SSE2__)
    for (; i < room && i + 16 <= left; i += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
      unsigned nuls =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
      if (nuls != 0) {
        int nul = i + std::countr_zero(nuls);
        return nul < room ? nul : room;
      }
    }
#endif
    for (; i < room; ++i) {
      if (at[i] == 0) return i;
    }
    return room;
  }

  // readNumber.
  uint32_t takeNumber(bool& present) {
    present = left >= STAT_DATA_NUMBER_SIZE;
    if (!present) {
      whole = false;
      at += left;
      left = 0;
      return 0;
    }
    uint32_t number = decodeFixed32(at);
    at += STAT_DATA_NUMBER_SIZE;
    left -= STAT_DATA_NUMBER_SIZE;
    return number;
  }
};

#if defined(__SSE2__)
// A record whose longest form lies whole in the buffer, the usual case:
// taken sixteen bytes at a time, with no bounds to check. Each text is
// stored with NULs behind it to the end of its field, as a cleared header
// holds it, in whole stores of sixteen: the last reaches a few bytes into
// the field behind, which is stored next, and the hash that reads the
// field soon after finds each word it loads in one store.
struct WholeRecord {
  const uint8_t* at;

  // The bytes a record of the longest form may take from |at| on: the
  // texts' searches and stores read up to the next sixteen past a field,
  // which the numbers behind the texts still cover.
  static constexpr int READ = RECORD_MAX;

  // takeText of a record that lies whole at hand.
  template <int MAXIMUM, int FIELD>
  void takeText(char* out) {
    int length = textLength<MAXIMUM>();
    storePadded<FIELD>(out, length);
    at += length < MAXIMUM ? length + 1 : length;
  }

  // Where the first NUL of the next MAXIMUM bytes is; MAXIMUM when none is.
  template <int MAXIMUM>
  int textLength() const {
    for (int i = 0; i < MAXIMUM; i += 16) {
      unsigned nuls =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(i), _mm_setzero_si128())));
      if (nuls != 0) {
        int nul = i + std::countr_zero(nuls);
        return nul < MAXIMUM ? nul : MAXIMUM;
      }
    }
    return MAXIMUM;
  }

  // The |length| bytes from |at| and NULs behind them in the FIELD bytes
  // at |out| and up to the next sixteen past them.
  template <int FIELD>
  void storePadded(char* out, int length) const {
    __m128i lengths = _mm_set1_epi8(static_cast<char>(length));
    __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#pragma GCC unroll 8
    for (int i = 0; i < FIELD; i += 16) {
      __m128i keep =
          _mm_cmpgt_epi8(lengths, _mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(i))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(load(i), keep));
    }
  }

  __m128i load(int offset) const {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
  }

  uint32_t takeNumber() {
    uint32_t number = decodeFixed32(at);
    at += STAT_DATA_NUMBER_SIZE;
    return number;
  }
};

// The stores of a text reach at most fifteen bytes past its field: the
// fields lie one behind the other, each at least that long, and the time
// written, stored after the subject, covers the subject's reach.
constexpr std::size_t STORE_REACH = 15;
static_assert(offsetof(MessageInfo, fromName) ==
              offsetof(MessageInfo, areaTag) + AREA_TAG_LENGTH + 1);
static_assert(offsetof(MessageInfo, toName) == offsetof(MessageInfo, fromName) + NAME_LENGTH + 1);
static_assert(offsetof(MessageInfo, subject) == offsetof(MessageInfo, toName) + NAME_LENGTH + 1);
static_assert(NAME_LENGTH + 1 >= STORE_REACH && SUBJECT_LENGTH + 1 >= STORE_REACH);
static_assert(offsetof(MessageInfo, writtenTime) + sizeof(std::tm) >=
              offsetof(MessageInfo, subject) + SUBJECT_LENGTH + 1 + STORE_REACH);
#endif

}  // namespace

StatDataBase::StatDataBase(const std::string& path) : filePath_(path) {}

StatDataBase::~StatDataBase() { close(); }

int StatDataBase::open() {
  file_ = std::make_unique<BufferedFile>(filePath_, READ_BUFFER_SIZE);
  if (file_->handle() == -1) return -1;
  lockShared();
  return 1;
}

void StatDataBase::lockShared() {
  // A shared lock writes nothing; it keeps the writer's exclusive one off
  // for the read, so that no record of an unfinished add is counted. A
  // writer that holds its lock too long is not waited for without end.
  auto deadline = std::chrono::steady_clock::now() + LOCK_WAIT;
  openNotice_.clear();
  for (;;) {
    if (flock(file_->handle(), LOCK_SH | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  openNotice_ =
      filePath_ + ": read without its lock, which a writer held for " +
      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(LOCK_WAIT).count()) +
      " seconds: records being added may be missed";
}

int StatDataBase::nextMessage(MessageInfo& info) {
  info.areaTag[0] = '\0';
  if (file_ == nullptr) return 0;
  const uint8_t* bytes = nullptr;
  int available = file_->peek(&bytes, RECORD_MAX);
  if (available < 0) return nextMessageUnbuffered(info);
  // An empty tag ends the walk; its NUL is taken, as a read would.
  if (available == 0 || bytes[0] == 0) {
    file_->skip(available > 0 ? 1 : 0);
    return 0;
  }
#if defined(__SSE2__)
  if (available == WholeRecord::READ) {
    // Every field is stored whole, so the header needs no clearing first.
    char* header = reinterpret_cast<char*>(&info);
    WholeRecord record{bytes};
    record.takeText<STAT_DATA_TAG_MAX, AREA_TAG_LENGTH + 1>(header +
                                                            offsetof(MessageInfo, areaTag));
    record.takeText<STAT_DATA_NAME_MAX, NAME_LENGTH + 1>(header + offsetof(MessageInfo, fromName));
    record.takeText<STAT_DATA_NAME_MAX, NAME_LENGTH + 1>(header + offsetof(MessageInfo, toName));
    record.takeText<STAT_DATA_SUBJECT_MAX, SUBJECT_LENGTH + 1>(header +
                                                               offsetof(MessageInfo, subject));
    calendar_.breakDownInto(record.takeNumber(), info.writtenTime);
    calendar_.breakDownInto(record.takeNumber(), info.receivedTime);
    info.textSize = static_cast<int32_t>(record.takeNumber());
    record.takeNumber();
    file_->skip(static_cast<int>(record.at - bytes));
    return 1;
  }
#endif
  info.clear();
  RecordBytes record{bytes, available};
  record.takeText(info.areaTag, STAT_DATA_TAG_MAX);
  record.takeText(info.fromName, STAT_DATA_NAME_MAX);
  record.takeText(info.toName, STAT_DATA_NAME_MAX);
  record.takeText(info.subject, STAT_DATA_SUBJECT_MAX);
  bool present = false;
  uint32_t written = record.takeNumber(present);
  if (present) calendar_.breakDownInto(written, info.writtenTime);
  uint32_t received = record.takeNumber(present);
  if (present) calendar_.breakDownInto(received, info.receivedTime);
  info.textSize = static_cast<int32_t>(record.takeNumber(present));
  record.takeNumber(present);
  file_->skip(available - record.left);
  // A record the end of the file cuts short is one a writer has not
  // finished: it is not counted.
  return record.whole ? 1 : 0;
}

int StatDataBase::nextMessageUnbuffered(MessageInfo& info) {
  char tag[AREA_TAG_LENGTH + 1];
  if (readStoredText(*file_, tag, STAT_DATA_TAG_MAX) == 0) return 0;

  info.clear();
  std::memcpy(info.areaTag, tag, sizeof(tag));
  readStoredText(*file_, info.fromName, STAT_DATA_NAME_MAX);
  readStoredText(*file_, info.toName, STAT_DATA_NAME_MAX);
  readStoredText(*file_, info.subject, STAT_DATA_SUBJECT_MAX);
  bool present = false;
  uint32_t written = readNumber(*file_, present);
  if (present) info.writtenTime = breakDownStoredSeconds(written);
  uint32_t received = readNumber(*file_, present);
  if (present) info.receivedTime = breakDownStoredSeconds(received);
  info.textSize = static_cast<int32_t>(readNumber(*file_, present));
  readNumber(*file_, present);
  return present ? 1 : 0;
}

int StatDataBase::close() {
  file_.reset();
  return 0;
}

}  // namespace arvelt

#ifndef ARVELT_TESTS_SUPPORT_HOSTILE_AREAS_H_
#define ARVELT_TESTS_SUPPORT_HOSTILE_AREAS_H_

// Valid areas of every format held in memory, with the places where damage
// hurts most (index pointers, lengths, length bytes), the damage itself, and
// a walk of a reader that drives it as the run does and counts its work.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bases/message_base.h"

namespace arvelt::testing {

enum class AreaFormat { FIDO, HUDSON, JAM, SQUISH, STAT_DATA };

constexpr AreaFormat ALL_AREA_FORMATS[] = {AreaFormat::FIDO, AreaFormat::HUDSON, AreaFormat::JAM,
                                           AreaFormat::SQUISH, AreaFormat::STAT_DATA};

// "fido", "hudson", "jam", "squish" or "sdf".
const char* areaFormatName(AreaFormat format);

struct AreaFile {
  std::string name;  // inside the area's directory
  std::string bytes;
};

// A number stored in a file of the area that steers the reader.
struct AreaField {
  int file;            // index into AreaImage::files
  std::size_t offset;  // of its first byte
  int width;           // 1, 2 or 4 bytes, little-endian
  // The file whose records the value points at or measures (-1: none), and
  // the offsets of those records, for values aimed at them.
  int target = -1;
  std::vector<uint32_t> targetRecords = {};
};

struct AreaImage {
  AreaFormat format = AreaFormat::FIDO;
  std::vector<AreaFile> files;
  std::vector<AreaField> fields;
  int board = 1;       // Hudson board number
  int messages = 0;    // messages the valid area yields
  int recordSize = 0;  // index record size (0: no index file)
  int indexFile = -1;  // index into files, or -1
  int textFile = -1;   // the file texts are read from (-1: one per message, or none)
};

// A valid area of |messages| generated messages (deterministic from |seed|),
// written with the test writers.
AreaImage validArea(AreaFormat format, int messages, uint64_t seed = 1, int textBytes = 300);

// Writes the area's files into |directory|, removing what an earlier image
// left there.
void writeArea(const AreaImage& area, const std::string& directory);

// The command-line arguments that select the area written in |directory|.
std::vector<std::string> areaArguments(const AreaImage& area, const std::string& directory);

// The reader for the area written in |directory|, not yet opened.
std::unique_ptr<MessageBase> areaReader(const AreaImage& area, const std::string& directory);

// Stores |value| little-endian in |field|.
void setField(AreaImage& area, const AreaField& field, uint32_t value);

// Values worth storing in |field|: sizes near 0, 2^31 and 2^32, the target
// file's size and one more or less, its records' starts and points inside
// them (overlapping frames), and the field's own offset.
std::vector<uint32_t> hostileValues(const AreaImage& area, const AreaField& field);

// Small deterministic random numbers for damage.
class DamageRandom {
 public:
  explicit DamageRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}
  uint64_t next();
  std::size_t below(std::size_t limit) { return limit == 0 ? 0 : next() % limit; }

 private:
  uint64_t state_;
};

// One to four random kinds of damage: truncation, flipped or replaced
// bytes, a hostile value in a steering field, a removed or inserted stretch.
// Returns a description of what was done.
std::string damageRandomly(AreaImage& area, DamageRandom& random);

// How a walk went.
struct WalkCounts {
  int64_t messages = 0;
  int64_t textCalls = 0;  // readTextLine calls, the negative ones included
  int64_t textBytes = 0;  // characters delivered
  std::string fault;      // the first broken rule; empty when all held
};

// Drives |base| like the run driver: open, nextMessage until 0, and for each
// message readTextLine with |size| until it is negative, then once more (an
// ended text stays ended). Checks that every text of the record and every
// line is NUL-terminated within its room, and gives up with a fault after
// |maxMessages| messages or |maxCallsPerMessage| calls for one message.
// With |twin|, a second reader of the same area, it walks that one in step
// through nextTextPiece, which must yield the same records and the same
// pieces byte for byte.
WalkCounts walkBase(MessageBase& base, int size, int64_t maxMessages, int64_t maxCallsPerMessage,
                    MessageBase* twin = nullptr);

// The limits that follow from the area's file sizes: no more messages than
// index records (files, or records of at least two bytes) and, for each, no
// more calls than bytes in its text file plus two.
int64_t messageLimit(const AreaImage& area);
int64_t callsPerMessageLimit(const AreaImage& area);

// Bytes in all files of the area.
int64_t areaBytes(const AreaImage& area);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_HOSTILE_AREAS_H_

#ifndef ARVELT_BASES_TEXT_LINES_H_
#define ARVELT_BASES_TEXT_LINES_H_

// The block buffer of a message's text and the line splitting shared by the
// Fido, Hudson and JAM readers: CR ends a line and is dropped, every other
// byte (LF, soft CR and ^A included) is kept, long lines come in pieces,
// taken where they lie in the file's buffer.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bases/base_file.h"
#include "bases/message_base.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace arvelt {

constexpr int TEXT_BLOCK_MAX = 512;

// Where the text pieces fetch their blocks as far as the file's buffer
// holds them (BaseFile::readAvailable): at most this many bytes at a time.
constexpr int TEXT_PIECE_BLOCK_MAX = 1 << 30;

struct TextBlock {
  uint8_t textBuffer[TEXT_BLOCK_MAX];
  // The block's bytes: textBuffer, or the same bytes where the file's own
  // buffer holds them (BaseFile::readInPlace).
  const uint8_t* textData = textBuffer;
  int32_t textFilled = 0;  // valid bytes in textData
  int32_t textPos = 0;     // index of the next byte
  // A text piece that began in the block before the present one.
  std::string pieceAside;
  // Where a NUL is an ordinary byte of the text: how many bytes of the
  // last piece lie before its first NUL (all of them when it holds none).
  int32_t pieceTextLength = 0;

  TextBlock() = default;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  // Makes the next text piece fetch a fresh block.
  void reset() { textFilled = textPos = 0; }

  // Makes the block the bytes |file|'s buffer holds from its position on
  // (see BaseFile::readAvailable), where the size of a block changes
  // nothing. False, the block unchanged, at the end of the file.
  bool fetchAvailable(BaseFile& file) {
    int got = file.readAvailable(&textData, TEXT_PIECE_BLOCK_MAX);
    if (got <= 0) return false;
    textFilled = got;
    textPos = 0;
    return true;
  }

  // The block's bytes from the next one on, for a text measured where it
  // lies; a NUL among them ends the text where |nulEndsText|.
  BufferedText rest(bool nulEndsText) const {
    BufferedText text;
    text.data = textData + textPos;
    text.length = textFilled - textPos;
    text.nulEndsText = nulEndsText;
    return text;
  }
};

// How one base's text is laid out.
struct TextRules {
  int blockSize;      // bytes fetched per refill: 256 or 512
  int firstTextByte;  // index where a fresh block's text begins (1 for Hudson)
  bool nulEndsText;   // a NUL ends the text (else it is an ordinary byte)
};

#if defined(__SSE2__)
// One bit for each of the 16 bytes at |from| that stops a run.
inline unsigned stopBits(const uint8_t* from, bool nulStops, bool kludgeStops) {
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  __m128i stops = _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'));
  if (nulStops) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, _mm_setzero_si128()));
  if (kludgeStops) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, _mm_set1_epi8(1)));
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#endif

// The length of the run of ordinary bytes at |from|, at most |limit|: the
// bytes before the first CR or, when |nulStops|, NUL or, when
// |kludgeStops|, ^A. Inline, as every line of every text goes through it.
inline int ordinaryRunLength(const uint8_t* from, int limit, bool nulStops,
                             bool kludgeStops = false) {
  int i = 0;
#if defined(__SSE2__)
  // Most lines end within 64 bytes: one test for all of them.
  for (; i + 64 <= limit; i += 64) {
    uint64_t stops = uint64_t{stopBits(from + i, nulStops, kludgeStops)} |
                     uint64_t{stopBits(from + i + 16, nulStops, kludgeStops)} << 16 |
                     uint64_t{stopBits(from + i + 32, nulStops, kludgeStops)} << 32 |
                     uint64_t{stopBits(from + i + 48, nulStops, kludgeStops)} << 48;
    if (stops != 0) return i + std::countr_zero(stops);
  }
  for (; i + 16 <= limit; i += 16) {
    unsigned stops = stopBits(from + i, nulStops, kludgeStops);
    if (stops != 0) return i + std::countr_zero(stops);
  }
#endif
  for (; i < limit; ++i) {
    uint8_t byte = from[i];
    if (byte == '\r' || (byte == 0 && nulStops) || (byte == 1 && kludgeStops)) break;
  }
  return i;
}

// Gathers one text piece from the runs a reader takes from its blocks.
// While they lie in one block, each right behind the last, the piece is
// those bytes where they lie; once its block is to be replaced, what it
// holds so far is copied into |aside| and the rest is added there.
class PieceRuns {
 public:
  PieceRuns(std::string& aside, int size) : aside_(aside), size_(size) {}

  int stored() const { return stored_; }
  std::string_view piece() const { return std::string_view(start_, stored_); }

  // Adds the |count| bytes at |run|; unless set aside, the piece's bytes so
  // far end right before |run|.
  void add(const uint8_t* run, int count) {
    if (asideUsed_) {
      std::memcpy(aside_.data() + stored_, run, static_cast<std::size_t>(count));
    } else if (stored_ == 0) {
      start_ = reinterpret_cast<const char*>(run);
    }
    stored_ += count;
  }

  // To be called before the block the piece's bytes lie in is replaced.
  void setAside() {
    if (asideUsed_ || stored_ == 0) return;
    if (aside_.size() < static_cast<std::size_t>(size_)) aside_.resize(size_);
    std::memcpy(aside_.data(), start_, static_cast<std::size_t>(stored_));
    start_ = aside_.data();
    asideUsed_ = true;
  }

 private:
  std::string& aside_;
  int size_;
  const char* start_ = nullptr;
  int stored_ = 0;
  bool asideUsed_ = false;
};

// Splits the next piece off the text read from |file|'s position (see
// MessageBase::nextTextPiece), in place where it lies in one block. With
// |textLeft| given, each byte examined uses one unit and the text ends when
// none is left. False when the text had ended and nothing was taken.
bool readBlockTextPiece(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                        std::string_view& piece, int size);

}  // namespace arvelt

#endif  // ARVELT_BASES_TEXT_LINES_H_

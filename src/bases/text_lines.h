#ifndef ARVELT_BASES_TEXT_LINES_H_
#define ARVELT_BASES_TEXT_LINES_H_

// The block buffer of a message's text and the line splitting shared by the
// Fido, Hudson and JAM readers: CR ends a line and is dropped, every other
// byte (LF, soft CR and ^A included) is kept, long lines come in pieces.

#include <cstdint>

#include "bases/base_file.h"

namespace arvelt {

constexpr int TEXT_BLOCK_MAX = 512;

struct TextBlock {
  uint8_t textBuffer[TEXT_BLOCK_MAX];
  // The block's bytes: textBuffer, or the same bytes where the file's own
  // buffer holds them (BaseFile::readInPlace).
  const uint8_t* textData = textBuffer;
  int32_t textFilled = 0;  // valid bytes in textData
  int32_t textPos = 0;     // index of the next byte

  TextBlock() = default;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  // Makes the next readTextLine fetch a fresh block.
  void reset() { textFilled = textPos = 0; }
};

// How one base's text is laid out.
struct TextRules {
  int blockSize;      // bytes fetched per refill: 256 or 512
  int firstTextByte;  // index where a fresh block's text begins (1 for Hudson)
  bool nulEndsText;   // a NUL ends the text (else it is an ordinary byte)
};

// Copies the run of ordinary bytes at |from|, at most |limit| of them, to
// |to|: the bytes before the first CR or, when |nulStops|, NUL or, when
// |kludgeStops|, ^A. Returns the run's length. When a stop byte ended the
// run, to[run] is set to NUL. |to| has room for |limit| bytes; those behind
// the run may be overwritten too.
int copyOrdinaryText(char* to, const uint8_t* from, int limit, bool nulStops,
                     bool kludgeStops = false);

// strlen of |line|, a line of at most |size| characters that a reader has
// just stored (|line| holds size + 1 bytes): read in the blocks the readers
// store, so that no read waits for the stores to land.
int storedLineLength(const char* line, int size);

// Splits the next line off the text read from |file|'s position. With
// |textLeft| given, each byte examined uses one unit and the text ends when
// none is left. Returns negative when the text had ended and nothing was
// stored; |buffer| holds size + 1 bytes and always ends with a NUL.
int readBlockTextLine(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                      char* buffer, int size);

}  // namespace arvelt

#endif  // ARVELT_BASES_TEXT_LINES_H_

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
  int32_t textFilled = 0;  // valid bytes in textBuffer
  int32_t textPos = 0;     // index of the next byte

  // Makes the next readTextLine fetch a fresh block.
  void reset() { textFilled = textPos = 0; }
};

// How one base's text is laid out.
struct TextRules {
  int blockSize;      // bytes fetched per refill: 256 or 512
  int firstTextByte;  // index where a fresh block's text begins (1 for Hudson)
  bool nulEndsText;   // a NUL ends the text (else it is an ordinary byte)
};

// Splits the next line off the text read from |file|'s position. With
// |textLeft| given, each byte examined uses one unit and the text ends when
// none is left. Returns negative when the text had ended and nothing was
// stored; |buffer| holds size + 1 bytes and always ends with a NUL.
int readBlockTextLine(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                      char* buffer, int size);

}  // namespace arvelt

#endif  // ARVELT_BASES_TEXT_LINES_H_

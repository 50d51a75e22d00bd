#ifndef ARVELT_MEASURE_LINE_MEASURE_H_
#define ARVELT_MEASURE_LINE_MEASURE_H_

// The measure of a text one piece at a time: what a line adds to the
// written and quoted bytes and to the count string's hits. Inline, as
// every line of every counted author goes through it; the block measure
// (measure/text_blocks.h) takes most lines without it and comes here for
// the lines that need a look of their own.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/message_origin.h"
#include "measure/text_measure.h"

namespace arvelt {

// The longest piece of a line the statistics take at a time.
constexpr int LINE_SIZE = 80;

// Counts every occurrence of |wanted| in |line|, overlapping ones too.
uint32_t countHits(std::string_view line, std::string_view wanted);

// Whether a '>' stands within the first seven characters of |line|, which
// is all that makes a line quoted.
inline bool isQuoteLine(std::string_view line) {
  if (line.size() >= 8) {
    // The first eight bytes as one word, the eighth forced to differ from
    // '>': a quote is a byte of the word that is 0 after the XOR.
    constexpr uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t EIGHTH_BYTE =
        std::endian::native == std::endian::little ? 0xFF00000000000000ull : 0xFFull;
    uint64_t head;
    std::memcpy(&head, line.data(), 8);
    uint64_t word = (head ^ 0x3E3E3E3E3E3E3E3Eull) | EIGHTH_BYTE;
    return ~(((word & LOW_BITS) + LOW_BITS) | word | LOW_BITS) != 0;
  }
  bool quote = false;
  for (std::size_t i = 0; i < line.size() && i < 7; ++i) quote |= line[i] == '>';
  return quote;
}

// Whether |line| begins with "SEEN-BY:": its first eight bytes compared as
// one word, not through a call of memcmp for every line.
inline bool isSeenByLine(std::string_view line) {
  if (line.size() < 8 || line[0] != 'S') return false;
  uint64_t head, seenBy;
  std::memcpy(&head, line.data(), 8);
  std::memcpy(&seenBy, "SEEN-BY:", 8);
  return head == seenBy;
}

// measureTextLine, inline: it runs for every line of every counted author.
// |counting| tells whether a count string is given, so that the lines of
// the buffered text are measured without asking for every line.
// |capturing| where the origins of the message are asked for: every piece
// goes to |origins| first, kludges included, |continues| where it goes on
// with the line of the piece before.
template <bool counting = true, bool capturing = false>
inline void measureLine(std::string_view line, const CountText& countText, TextMeasure& measure,
                        OriginCollector* origins = nullptr, bool continues = false) {
  if (capturing) origins->takePiece(line, continues);
  if (!line.empty() && line[0] == '\x01') return;
  if (isSeenByLine(line)) return;
  uint32_t length = static_cast<uint32_t>(line.size());
  // Both sums are added to, the line's length or 0, so that no branch
  // chooses which of them a line adds to.
  uint32_t quoted = isQuoteLine(line) ? length : 0;
  measure.quotedBytes += quoted;
  measure.writtenBytes += length - quoted;
  if (counting && countText) measure.countHits += countHits(line, *countText);
}

// One piece of |length| bytes at |bytes|, as measureText measures a piece
// of nextTextPiece: counted as read with its line end, measured up to its
// first NUL where |mayHoldNul|.
template <bool mayHoldNul, bool counting, bool capturing>
inline void measurePiece(const uint8_t* bytes, int64_t length, const CountText& countText,
                         TextMeasure& measure, OriginCollector* origins, bool continues) {
  measure.bytesRead += length + 1;
  std::string_view piece(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  if (mayHoldNul) {
    const void* nul = piece.empty() ? nullptr : std::memchr(piece.data(), 0, piece.size());
    if (nul != nullptr) piece = piece.substr(0, static_cast<const char*>(nul) - piece.data());
  }
  measureLine<counting, capturing>(piece, countText, measure, origins, continues);
}

// The pieces of one line of |length| bytes: as many of LINE_SIZE as fit
// from its start, then the rest, which a line ended by its CR has even
// when it is empty, and a line the text's end cuts has only when not.
template <bool mayHoldNul, bool counting, bool capturing>
inline void measureLinePieces(const uint8_t* line, int64_t length, bool endedByCr,
                              const CountText& countText, TextMeasure& measure,
                              OriginCollector* origins) {
  bool continues = false;
  for (; length >= LINE_SIZE; line += LINE_SIZE, length -= LINE_SIZE) {
    measurePiece<mayHoldNul, counting, capturing>(line, LINE_SIZE, countText, measure, origins,
                                                  continues);
    continues = true;
  }
  if (endedByCr || length > 0) {
    measurePiece<mayHoldNul, counting, capturing>(line, length, countText, measure, origins,
                                                  continues);
  }
}

}  // namespace arvelt

#endif  // ARVELT_MEASURE_LINE_MEASURE_H_

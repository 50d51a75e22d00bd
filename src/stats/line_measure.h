#ifndef ARVELT_STATS_LINE_MEASURE_H_
#define ARVELT_STATS_LINE_MEASURE_H_

// The measure of an author's text, one text piece at a time: what a line
// adds to the written and quoted bytes and to the count string's hits.
// Inline, as every line of every counted author goes through it; the
// measure of whole buffered texts (stats/text_blocks.h) takes most lines
// without it and comes here for the rare ones that need a look of their own.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "settings/run_settings.h"

namespace arvelt {

// The measure of one author's text.
struct TextMeasure {
  // 32-bit and wrapping, as the user's counters are: added up in any
  // grouping they give the same figures.
  uint32_t writtenBytes = 0;
  uint32_t quotedBytes = 0;
  uint32_t countHits = 0;
  // Each piece read counted with one byte more for its line end: what was
  // read, not what was measured, bounds a walk's work.
  int64_t bytesRead = 0;
};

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

// Measures one text line, the characters before its terminator: skips
// kludge and "SEEN-BY:" lines, adds the length to the quoted or the
// written bytes, and counts every (overlapping) occurrence of the count
// string. |counting| false where no count string is given, so that lines
// measured in bulk need not ask for every line.
template <bool counting = true>
inline void measureLine(std::string_view line, const RunSettings& settings, TextMeasure& measure) {
  if (!line.empty() && line[0] == '\x01') return;
  if (isSeenByLine(line)) return;
  uint32_t length = static_cast<uint32_t>(line.size());
  // Both sums are added to, the line's length or 0: a few instructions
  // fewer for each line than adding to one of them.
  uint32_t quoted = isQuoteLine(line) ? length : 0;
  measure.quotedBytes += quoted;
  measure.writtenBytes += length - quoted;
  if (counting && settings.countText) measure.countHits += countHits(line, *settings.countText);
}

// One piece of |length| bytes at |bytes|, as a piece of nextTextPiece is
// measured: counted as read with its line end, measured up to its first
// NUL where |mayHoldNul|.
template <bool mayHoldNul, bool counting>
inline void measurePiece(const uint8_t* bytes, int64_t length, const RunSettings& settings,
                         TextMeasure& measure) {
  measure.bytesRead += length + 1;
  std::string_view piece(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  if (mayHoldNul) {
    const void* nul = piece.empty() ? nullptr : std::memchr(piece.data(), 0, piece.size());
    if (nul != nullptr) piece = piece.substr(0, static_cast<const char*>(nul) - piece.data());
  }
  measureLine<counting>(piece, settings, measure);
}

// The pieces of one line of |length| bytes: as many of LINE_SIZE as fit
// from its start, then the rest, which a line ended by its CR has even
// when it is empty, and a line the text's end cuts has only when not.
template <bool mayHoldNul, bool counting>
inline void measureLinePieces(const uint8_t* line, int64_t length, bool endedByCr,
                              const RunSettings& settings, TextMeasure& measure) {
  for (; length >= LINE_SIZE; line += LINE_SIZE, length -= LINE_SIZE) {
    measurePiece<mayHoldNul, counting>(line, LINE_SIZE, settings, measure);
  }
  if (endedByCr || length > 0) measurePiece<mayHoldNul, counting>(line, length, settings, measure);
}

}  // namespace arvelt

#endif  // ARVELT_STATS_LINE_MEASURE_H_

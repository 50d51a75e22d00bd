#include "measure/text_measure.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bases/text_lines.h"

namespace arvelt {

namespace {

// The longest piece of a line the statistics take at a time.
constexpr int LINE_SIZE = 80;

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

// Whether the bytes at |at| are |wanted|, whose first and last bytes they
// are known to match. Byte by byte: the count string is short, and most
// starts that get this far are hits.
inline bool middleMatches(const char* at, std::string_view wanted) {
  for (std::size_t i = 1; i + 1 < wanted.size(); ++i) {
    if (at[i] != wanted[i]) return false;
  }
  return true;
}

#if defined(__SSE2__)
// The hits of |wanted| that start at the sixteen bytes from |at| and whose
// bit is set in |starts|; |first| and |last| hold the first and the last
// byte of |wanted| sixteen times, and the line holds wanted.size() - 1
// bytes past the block.
inline uint32_t blockHits(const char* at, std::string_view wanted, __m128i first, __m128i last,
                          unsigned starts) {
  __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + wanted.size() - 1));
  __m128i both = _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last));
  uint32_t hits = 0;
  for (unsigned candidates = static_cast<unsigned>(_mm_movemask_epi8(both)) & starts;
       candidates != 0; candidates &= candidates - 1) {
    if (middleMatches(at + std::countr_zero(candidates), wanted)) ++hits;
  }
  return hits;
}
#endif

// Counts every occurrence of |wanted| in |line|, overlapping ones too: the
// starts that a search finds when it begins one character after the last
// hit began. Sixteen starts are tried at once by the first and the last
// byte of |wanted|, and only where both match are the bytes between
// compared: a call of memchr and memcmp for each first byte in the line
// cost more than the rest of the line's measure. Not inline: taken into
// the line measure, it made the measure of every text longer, runs without
// a count string too, for a call saved on counted lines alone.
uint32_t countHits(std::string_view line, std::string_view wanted) {
  // The empty text is found at every start and at the end.
  if (wanted.empty()) return static_cast<uint32_t>(line.size() + 1);
  if (line.size() < wanted.size()) return 0;
  const char* text = line.data();
  std::size_t starts = line.size() - wanted.size() + 1;
  uint32_t hits = 0;
#if defined(__SSE2__)
  if (starts >= 16) {
    __m128i first = _mm_set1_epi8(wanted.front());
    __m128i last = _mm_set1_epi8(wanted.back());
    std::size_t block = 0;
    for (; block + 16 <= starts; block += 16) {
      hits += blockHits(text + block, wanted, first, last, 0xFFFF);
    }
    if (block < starts) {
      // The last sixteen starts, less those the blocks before have tried:
      // loads that end at the line's end.
      std::size_t from = starts - 16;
      unsigned triedBefore = (1u << (block - from)) - 1;
      hits += blockHits(text + from, wanted, first, last, 0xFFFF & ~triedBefore);
    }
    return hits;
  }
#endif
  for (std::size_t start = 0; start < starts; ++start) {
    if (text[start] == wanted.front() && text[start + wanted.size() - 1] == wanted.back() &&
        middleMatches(text + start, wanted)) {
      ++hits;
    }
  }
  return hits;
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
  // Both sums are added to, the line's length or 0: a few instructions
  // fewer for each line than adding to one of them.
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

// Measures the whole lines of |text| and, where the text ends in it, the
// rest, as nextTextPiece would give their pieces. Returns the bytes taken:
// up to the start of a line the buffer cuts, or to the text's end, when
// |ended| is set. One copy for each kind of text, so that the line loop
// asks nothing of the kind: |nulEndsText| as the text's, |mayHoldNul|
// where a NUL is an ordinary byte and the bytes hold one, |counting|
// where a count string is given.
template <bool nulEndsText, bool mayHoldNul, bool counting, bool capturing>
int64_t measureBufferedLines(const BufferedText& text, const CountText& countText,
                             TextMeasure& total, bool& ended, OriginCollector* origins) {
  // Added up in a copy of its own: the text's bytes may alias anything,
  // so the sums in |total| would be stored and loaded again for each line.
  TextMeasure measure = total;
  const uint8_t* bytes = text.data;
  int64_t length = text.length;
  int64_t lineStart = 0;
  int64_t at = 0;
#if defined(__SSE2__)
  // Sixty-four bytes at a time: each block's line ends are found with one
  // test, and the lines that end in it are measured from their bits.
  for (; at + 64 <= length; at += 64) {
    const uint8_t* block = bytes + at;
    uint64_t stops = uint64_t{stopBits(block, nulEndsText, false)} |
                     uint64_t{stopBits(block + 16, nulEndsText, false)} << 16 |
                     uint64_t{stopBits(block + 32, nulEndsText, false)} << 32 |
                     uint64_t{stopBits(block + 48, nulEndsText, false)} << 48;
    for (; stops != 0; stops &= stops - 1) {
      int64_t end = at + std::countr_zero(stops);
      if (nulEndsText && bytes[end] == 0) {
        // The NUL that ends the text; it stays where it is.
        measureLinePieces<false, counting, capturing>(bytes + lineStart, end - lineStart, false,
                                                      countText, measure, origins);
        ended = true;
        total = measure;
        return end;
      }
      measureLinePieces<mayHoldNul, counting, capturing>(bytes + lineStart, end - lineStart, true,
                                                         countText, measure, origins);
      lineStart = end + 1;
    }
  }
#endif
  // The rest, and lines whose end lies in it.
  while (at < length) {
    int64_t left = length - at;
    int limit = left < (int64_t{1} << 30) ? static_cast<int>(left) : 1 << 30;
    at += ordinaryRunLength(bytes + at, limit, nulEndsText);
    if (at >= length) break;
    if (nulEndsText && bytes[at] == 0) {
      // The NUL that ends the text; it stays where it is.
      measureLinePieces<false, counting, capturing>(bytes + lineStart, at - lineStart, false,
                                                    countText, measure, origins);
      ended = true;
      total = measure;
      return at;
    }
    measureLinePieces<mayHoldNul, counting, capturing>(bytes + lineStart, at - lineStart, true,
                                                       countText, measure, origins);
    lineStart = ++at;
  }
  if (text.endsText) {
    measureLinePieces<mayHoldNul, counting, capturing>(bytes + lineStart, length - lineStart, false,
                                                       countText, measure, origins);
    ended = true;
    total = measure;
    return length;
  }
  total = measure;
  return lineStart;
}

template <bool counting, bool capturing>
int64_t measureBufferedText(const BufferedText& text, const CountText& countText,
                            TextMeasure& measure, bool& ended, OriginCollector* origins) {
  if (text.nulEndsText) {
    return measureBufferedLines<true, false, counting, capturing>(text, countText, measure, ended,
                                                                  origins);
  }
  if (std::memchr(text.data, 0, static_cast<std::size_t>(text.length)) != nullptr) {
    return measureBufferedLines<false, true, counting, capturing>(text, countText, measure, ended,
                                                                  origins);
  }
  return measureBufferedLines<false, false, counting, capturing>(text, countText, measure, ended,
                                                                 origins);
}

// Whether a piece that follows a piece of LINE_SIZE bytes may go on with
// its line: the pieces one at a time do not tell where a line ended, and
// a kludge or a SEEN-BY line always begins a line of its own.
inline bool mayContinue(std::string_view piece) {
  return piece.empty() || (piece[0] != '\x01' && !isSeenByLine(piece));
}

template <bool capturing>
TextMeasure measureText(MessageBase& base, const CountText& countText) {
  TextMeasure measure;
  bool mayHoldNul = base.textPiecesMayHoldNul();
  bool counting = countText.has_value();
  OriginCollector* origins = capturing ? &base.originCollector() : nullptr;
  std::string_view piece;
  // Kludges are passed over, each piece read with its line end; where the
  // origins are asked for, the reader hands the ones it passes over to them.
  MessageBase::Kludges kludges = base.skipKludges(LINE_SIZE);
  measure.bytesRead += kludges.pieceBytes + kludges.pieces;
  bool lastPieceFull = false;
  for (;;) {
    // Where the reader's buffer holds plain lines, they are measured where
    // they lie, all of them in one go; the rest comes piece by piece.
    BufferedText text = base.bufferedText();
    if (text.length > 0) {
      bool ended = false;
      int64_t taken =
          counting
              ? measureBufferedText<true, capturing>(text, countText, measure, ended, origins)
              : measureBufferedText<false, capturing>(text, countText, measure, ended, origins);
      base.skipBufferedText(taken);
      lastPieceFull = false;
      if (ended) return measure;
      if (taken == text.length) continue;
    }
    if (!base.nextTextPiece(piece, LINE_SIZE)) return measure;
    measure.bytesRead += static_cast<int64_t>(piece.size()) + 1;
    bool full = piece.size() == LINE_SIZE;
    // A NUL stored in the text (JAM keeps them) ends the line as text.
    if (mayHoldNul) piece = piece.substr(0, base.lastPieceTextLength());
    measureLine<true, capturing>(piece, countText, measure, origins,
                                 capturing && lastPieceFull && mayContinue(piece));
    lastPieceFull = full;
  }
}

}  // namespace

TextMeasure measureMessageText(MessageBase& base, const CountText& countText) {
  return base.originsWanted() ? measureText<true>(base, countText)
                              : measureText<false>(base, countText);
}

void measureTextLine(std::string_view line, const CountText& countText, TextMeasure& measure) {
  measureLine(line, countText, measure);
}

}  // namespace arvelt

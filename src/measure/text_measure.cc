#include "measure/text_measure.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bases/text_lines.h"
#include "measure/line_measure.h"
#include "measure/text_blocks.h"
#include "measure/text_origins.h"

namespace arvelt {

namespace {

// Measures the whole lines of |text| and, where the text ends in it, the
// rest, as nextTextPiece would give their pieces, line by line, where the
// block measure (measure/text_blocks.h) does not run. Returns the bytes taken:
// up to the start of a line the buffer cuts, or to the text's end, when
// |ended| is set. One copy for each kind of text, so that the line loop
// asks nothing of the kind: |nulEndsText| as the text's, |mayHoldNul|
// where a NUL is an ordinary byte and the bytes hold one, |counting|
// where a count string is given.
template <bool nulEndsText, bool mayHoldNul, bool counting>
int64_t measureBufferedLines(const BufferedText& text, const CountText& countText,
                             TextMeasure& total, bool& ended) {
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
        measureLinePieces<false, counting, false>(bytes + lineStart, end - lineStart, false,
                                                  countText, measure, nullptr);
        ended = true;
        total = measure;
        return end;
      }
      measureLinePieces<mayHoldNul, counting, false>(bytes + lineStart, end - lineStart, true,
                                                     countText, measure, nullptr);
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
      measureLinePieces<false, counting, false>(bytes + lineStart, at - lineStart, false, countText,
                                                measure, nullptr);
      ended = true;
      total = measure;
      return at;
    }
    measureLinePieces<mayHoldNul, counting, false>(bytes + lineStart, at - lineStart, true,
                                                   countText, measure, nullptr);
    lineStart = ++at;
  }
  if (text.endsText) {
    measureLinePieces<mayHoldNul, counting, false>(bytes + lineStart, length - lineStart, false,
                                                   countText, measure, nullptr);
    ended = true;
    total = measure;
    return length;
  }
  total = measure;
  return lineStart;
}

template <bool counting>
int64_t measureBufferedText(const BufferedText& text, const CountText& countText,
                            TextMeasure& measure, bool& ended) {
  if (text.nulEndsText) {
    return measureBufferedLines<true, false, counting>(text, countText, measure, ended);
  }
  if (std::memchr(text.data, 0, static_cast<std::size_t>(text.length)) != nullptr) {
    return measureBufferedLines<false, true, counting>(text, countText, measure, ended);
  }
  return measureBufferedLines<false, false, counting>(text, countText, measure, ended);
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
  // The block measure runs on texts that may hold a NUL as an ordinary byte
  // (JAM's): measured side by side, it is faster than the lines one by one
  // there and slower on the texts of the other bases (bench/README.md).
  bool blocksRun = mayHoldNul && blockMeasureRuns();
  OriginCollector* origins = capturing ? &base.originCollector() : nullptr;
  std::string_view piece;
  // Kludges are passed over, each piece read with its line end; where the
  // origins are asked for, the reader hands the ones it passes over to them.
  MessageBase::Kludges kludges = base.skipKludges(LINE_SIZE);
  measure.bytesRead += kludges.pieceBytes + kludges.pieces;
  bool lastPieceFull = false;
  // Whether nothing of the text has been taken yet but the kludges passed
  // over: where the first buffered text holds all of it, the origins look
  // at its last lines only.
  bool atTextStart = true;
  for (;;) {
    // Where the reader's buffer holds plain lines, they are measured where
    // they lie, all of them in one go; the rest comes piece by piece.
    BufferedText text = base.bufferedText();
    if (text.length > 0) {
      bool ended = false;
      int64_t taken;
      if (blocksRun) {
        taken = measureTextBlocks(text, countText, measure, ended);
      } else {
        taken = counting ? measureBufferedText<true>(text, countText, measure, ended)
                         : measureBufferedText<false>(text, countText, measure, ended);
      }
      if (capturing) {
        std::string_view lines(reinterpret_cast<const char*>(text.data),
                               static_cast<std::size_t>(taken));
        takeTextOrigins(lines, ended, atTextStart, !text.nulEndsText, *origins);
      }
      base.skipBufferedText(taken);
      lastPieceFull = false;
      atTextStart = false;
      if (ended) return measure;
      if (taken == text.length) continue;
    }
    if (!base.nextTextPiece(piece, LINE_SIZE)) return measure;
    atTextStart = false;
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

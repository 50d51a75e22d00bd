// The block measure of buffered texts: the masks of a block, made with
// AVX2, and the walk over the blocks.

#include "measure/text_blocks.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ARVELT_BLOCKS_AVX2 1
#endif

#include "measure/line_measure.h"

namespace arvelt {

#if ARVELT_BLOCKS_AVX2

namespace {

constexpr int BLOCK = 64;

// One bit for each byte of a block, bit i for byte i.
struct BlockMasks {
  uint64_t ends;  // CR, and NUL where a NUL ends the text
  // ^A and 'S', which matter at a line's start (kludges, SEEN-BY), and
  // '>', which makes a line quoted within its first seven bytes.
  uint64_t rare;
  uint64_t nuls;  // NUL: the text ends there, or a piece's text does
};

// What the usual block is told by: its CRs, and its bytes of any kind the
// masks above look for, CR among them. A block whose two are the same is
// usual if its lines are short.
struct QuickMasks {
  uint64_t crs;
  uint64_t marked;
};

// The masks, thirty-two bytes a step; compiled for AVX2 alone, as is the
// walk that takes them (avx2Blocks).
struct Avx2Scan {
  [[gnu::target("avx2")]] static __m256i rareOf(__m256i bytes) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(1)),
                                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('S'))),
                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('>')));
  }
  template <bool nulEndsText>
  [[gnu::target("avx2,popcnt")]] static BlockMasks masks(const uint8_t* block) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    __m256i lowNuls = _mm256_cmpeq_epi8(low, _mm256_setzero_si256());
    __m256i highNuls = _mm256_cmpeq_epi8(high, _mm256_setzero_si256());
    __m256i lowEnds = _mm256_cmpeq_epi8(low, _mm256_set1_epi8('\r'));
    __m256i highEnds = _mm256_cmpeq_epi8(high, _mm256_set1_epi8('\r'));
    if (nulEndsText) {
      lowEnds = _mm256_or_si256(lowEnds, lowNuls);
      highEnds = _mm256_or_si256(highEnds, highNuls);
    }
    BlockMasks masks;
    masks.ends = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lowEnds))} |
                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(highEnds))} << 32;
    masks.rare = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(rareOf(low)))} |
                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(rareOf(high)))} << 32;
    masks.nuls = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lowNuls))} |
                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(highNuls))} << 32;
    return masks;
  }
  // The marked bytes by one table lookup: CR, NUL, ^A, 'S' and '>' differ
  // in their low four bits, so a byte is one of them when it equals the
  // entry of the table at its low four bits (a byte with its high bit set
  // looks up 0 and is none).
  template <bool nulEndsText>
  [[gnu::target("avx2,popcnt")]] static QuickMasks quick(const uint8_t* block) {
    const __m256i table = _mm256_setr_epi8(0, 1, 0, 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, '\r', '>', 0, 0,
                                           1, 0, 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, '\r', '>', 0);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    __m256i lowMarked = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, low), low);
    __m256i highMarked = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, high), high);
    __m256i lowCrs = _mm256_cmpeq_epi8(low, _mm256_set1_epi8('\r'));
    __m256i highCrs = _mm256_cmpeq_epi8(high, _mm256_set1_epi8('\r'));
    QuickMasks quick;
    quick.crs = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lowCrs))} |
                uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(highCrs))} << 32;
    quick.marked = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lowMarked))} |
                   uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(highMarked))} << 32;
    return quick;
  }
  [[gnu::target("avx2,popcnt")]] static int count(uint64_t bits) { return std::popcount(bits); }
};

// The bits of |starts| spread over the seven bytes from each: the bytes
// that decide whether a line is quoted.
inline uint64_t firstSevenBytes(uint64_t starts) {
  uint64_t two = starts | starts << 1;
  uint64_t four = two | two << 2;
  return four | four << 3;
}

// A line the bulk sum has added as written text, measured on its own
// instead: a kludge, a SEEN-BY line, a quote, or a line with a rare byte
// that is none of these.
inline void remeasureLine(const uint8_t* bytes, int64_t start, int64_t end,
                          const CountText& countText, TextMeasure& measure) {
  measure.writtenBytes -= static_cast<uint32_t>(end - start);
  std::string_view line(reinterpret_cast<const char*>(bytes + start),
                        static_cast<std::size_t>(end - start));
  measureLine<false, false>(line, countText, measure);
}

// The lines that end in the block at |at| (|ends|, at least one), from
// |lineStart| on, measured piece by piece. Returns where the next line
// begins, or, where a NUL ends the text in the block, -1 - its index.
// Out of line: the walk comes here for few blocks, and its loop keeps its
// registers for itself.
template <bool nulEndsText, bool mayHoldNul, bool counting>
[[gnu::noinline]] int64_t measureBlockLines(const uint8_t* bytes, int64_t at, uint64_t ends,
                                            int64_t lineStart, const CountText& countText,
                                            TextMeasure& measure) {
  for (; ends != 0; ends &= ends - 1) {
    int64_t end = at + std::countr_zero(ends);
    if (nulEndsText && bytes[end] == 0) {
      // The NUL that ends the text; it stays where it is.
      measureLinePieces<false, counting, false>(bytes + lineStart, end - lineStart, false,
                                                countText, measure, nullptr);
      return -1 - end;
    }
    measureLinePieces<mayHoldNul, counting, false>(bytes + lineStart, end - lineStart, true,
                                                   countText, measure, nullptr);
    lineStart = end + 1;
  }
  return lineStart;
}

inline TextMeasure addUsual(TextMeasure measure, int64_t read, uint32_t written) {
  measure.bytesRead += read;
  measure.writtenBytes += written;
  return measure;
}

// The walk over the blocks. |nulEndsText| as the text's rules say,
// |mayHoldNul| where a NUL is an ordinary byte and the text holds one,
// |counting| where a count string is given: every block of a counted text
// is measured line by line, as the hits are sought in each piece.
//
// A usual block adds its lines as written text at once; the others
// measure their lines piece by piece.
template <class Scan, bool nulEndsText, bool mayHoldNul, bool counting>
inline int64_t measureBlocks(const BufferedText& text, const CountText& countText,
                             TextMeasure& total, bool& ended) {
  // Added up in a copy of its own: the text's bytes may alias anything,
  // so the sums in |total| would be stored and loaded again for each line.
  TextMeasure measure = total;
  // What the usual blocks add, kept apart from |measure|, which the rare
  // blocks hand on: so that the usual ones do not store it each time.
  // (The written bytes wrap, as the measure's do, in any order.)
  int64_t usualRead = 0;
  uint32_t usualWritten = 0;
  const uint8_t* bytes = text.data;
  const int64_t length = text.length;
  int64_t lineStart = 0;
  // The line ends of the block before; the first block begins a line.
  uint64_t lastEnds = uint64_t{1} << 63;
  // Of the line that runs into the block, from the blocks before: whether
  // it has a rare byte in its first seven, and whether it holds a NUL.
  bool lineLooked = false;
  bool lineHoldsNul = false;
  // One block at |at|, its bytes at |block|; false where the text ended.
  auto step = [&](int64_t at, const uint8_t* block) __attribute__((always_inline)) {
    QuickMasks quick = Scan::template quick<nulEndsText>(block);
    // The length of the first line that ends in the block: the others are
    // shorter than a block.
    int64_t firstLength = at + std::countr_zero(quick.crs) - lineStart;
    // One branch for the usual block, whose only marked bytes are CRs and
    // whose lines that end in it are of one piece: they are written text.
    if ((counting | (quick.marked != quick.crs) | lineLooked | lineHoldsNul | (quick.crs == 0) |
         (firstLength >= LINE_SIZE)) == 0) {
      int64_t end = at + (64 - std::countl_zero(quick.crs));
      usualRead += end - lineStart;
      usualWritten += static_cast<uint32_t>(end - lineStart - Scan::count(quick.crs));
      lineStart = end;
      lastEnds = quick.crs;
      return true;
    }
    BlockMasks masks = Scan::template masks<nulEndsText>(block);
    uint64_t starts = masks.ends << 1 | lastEnds >> 63;
    // A line begun in the last six bytes of the block before: its first
    // seven bytes reach into this one, taken as its first six.
    uint64_t nearCarry = (lastEnds >> 57 & 0x3F) != 0 ? 0x3F : 0;
    lastEnds = masks.ends;
    firstLength = at + std::countr_zero(masks.ends) - lineStart;
    // The rare bytes in the first seven of a line.
    uint64_t nearStarts = firstSevenBytes(starts);
    uint64_t rareNear = masks.rare & (nearStarts | nearCarry);
    if (masks.ends == 0) {
      // One line runs through the whole block.
      lineLooked = lineLooked || rareNear != 0;
      lineHoldsNul = lineHoldsNul || masks.nuls != 0;
      return true;
    }
    int64_t end = at + (64 - std::countl_zero(masks.ends));
    uint64_t throughLastEnd = (2ull << (63 - std::countl_zero(masks.ends))) - 1;
    if (!counting && !lineHoldsNul && firstLength < LINE_SIZE && (nulEndsText || masks.nuls == 0)) {
      // Lines of one piece: the lines before the NUL that ends the text,
      // if the block holds it, added as written text, and those with a
      // rare byte in their first seven measured again on their own.
      uint64_t ends = masks.ends;
      if (nulEndsText && masks.nuls != 0) ends &= (1ull << std::countr_zero(masks.nuls)) - 1;
      if (ends != 0) {
        int64_t endBefore = at + (64 - std::countl_zero(ends));
        measure.bytesRead += endBefore - lineStart;
        measure.writtenBytes += static_cast<uint32_t>(endBefore - lineStart - Scan::count(ends));
        uint64_t looked =
            (rareNear & ((2ull << (63 - std::countl_zero(ends))) - 1)) | uint64_t{lineLooked};
        while (looked != 0) {
          int rareAt = std::countr_zero(looked);
          uint64_t endsBefore = ends & ((1ull << rareAt) - 1);
          int64_t start = endsBefore != 0 ? at + 64 - std::countl_zero(endsBefore) : lineStart;
          int lineEnd = std::countr_zero(ends & (~0ull << rareAt));
          remeasureLine(bytes, start, at + lineEnd, countText, measure);
          looked &= ~((2ull << lineEnd) - 1);
        }
        lineStart = endBefore;
      }
      if (nulEndsText && masks.nuls != 0) {
        // The line the NUL ends, which stays where it is.
        int64_t nul = at + std::countr_zero(masks.nuls);
        measureLinePieces<false, false, false>(bytes + lineStart, nul - lineStart, false, countText,
                                               measure, nullptr);
        lineStart = nul;
        return false;
      }
      lineStart = end;
    } else {
      int64_t next = measureBlockLines<nulEndsText, mayHoldNul, counting>(
          bytes, at, masks.ends, lineStart, countText, measure);
      if (nulEndsText && next < 0) {
        lineStart = -1 - next;
        return false;
      }
      lineStart = next;
    }
    // What of the line behind the block's last end the block holds.
    lineLooked = (masks.rare & nearStarts & ~throughLastEnd) != 0;
    lineHoldsNul = (masks.nuls & ~throughLastEnd) != 0;
    return true;
  };
  int64_t at = 0;
  for (; at + BLOCK <= length; at += BLOCK) {
    if (!step(at, bytes + at)) {
      ended = true;
      total = addUsual(measure, usualRead, usualWritten);
      return lineStart;
    }
  }
  if (at < length) {
    // The last bytes, padded with a byte that is none of those masked.
    uint8_t last[BLOCK];
    std::memset(last, 'x', sizeof(last));
    std::memcpy(last, bytes + at, static_cast<std::size_t>(length - at));
    if (!step(at, last)) {
      ended = true;
      total = addUsual(measure, usualRead, usualWritten);
      return lineStart;
    }
  }
  if (text.endsText) {
    measureLinePieces<mayHoldNul, counting, false>(bytes + lineStart, length - lineStart, false,
                                                   countText, measure, nullptr);
    ended = true;
    total = addUsual(measure, usualRead, usualWritten);
    return length;
  }
  total = addUsual(measure, usualRead, usualWritten);
  return lineStart;
}

using BlocksFunction = int64_t (*)(const BufferedText&, const CountText&, TextMeasure&, bool&);

// The walk compiled for AVX2 as a whole, with everything it calls taken
// into it: the masks, and the line measure of the rare blocks.
template <bool nulEndsText, bool mayHoldNul, bool counting>
[[gnu::target("avx2,popcnt"), gnu::flatten]] int64_t avx2Blocks(const BufferedText& text,
                                                                const CountText& countText,
                                                                TextMeasure& measure, bool& ended) {
  return measureBlocks<Avx2Scan, nulEndsText, mayHoldNul, counting>(text, countText, measure,
                                                                    ended);
}

// The walks for each kind of text: NUL ends it, NUL ordinary and absent,
// NUL ordinary and present; without and with a count string.
constexpr BlocksFunction BLOCK_WALKS[3][2] = {
    {&avx2Blocks<true, false, false>, &avx2Blocks<true, false, true>},
    {&avx2Blocks<false, false, false>, &avx2Blocks<false, false, true>},
    {&avx2Blocks<false, true, false>, &avx2Blocks<false, true, true>}};

}  // namespace

bool blockMeasureRuns() {
  static const bool runs = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return runs;
}

int64_t measureTextBlocks(const BufferedText& text, const CountText& countText,
                          TextMeasure& measure, bool& ended) {
  int kind = 0;
  if (!text.nulEndsText) {
    // A NUL cuts a piece's text where it stands: only texts that hold one
    // have their pieces searched for it.
    bool holdsNul = std::memchr(text.data, 0, static_cast<std::size_t>(text.length)) != nullptr;
    kind = holdsNul ? 2 : 1;
  }
  return BLOCK_WALKS[kind][countText.has_value()](text, countText, measure, ended);
}

#else

bool blockMeasureRuns() { return false; }

int64_t measureTextBlocks(const BufferedText&, const CountText&, TextMeasure&, bool& ended) {
  // Nothing taken: the text comes piece by piece.
  ended = false;
  return 0;
}

#endif

}  // namespace arvelt

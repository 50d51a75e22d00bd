// The block measure of buffered texts: the masks of a block for each set
// of instructions, the walk over the blocks, and the choice of a scan.

#include "stats/text_blocks.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ARVELT_BLOCKS_AVX2 1
#endif

namespace arvelt {

namespace {

constexpr int BLOCK = 64;

// One bit for each byte of a block, bit i for byte i.
struct BlockMasks {
  uint64_t ends;  // CR, and NUL where a NUL ends the text
  // ^A and 'S', which matter at a line's start (kludges, SEEN-BY), and
  // '>', which makes a line quoted within its first seven bytes.
  uint64_t rare;
  // All ones where the block holds a NUL (the text ends, or a piece's
  // text does), else 0.
  uint64_t nuls;
};

// Bits counted without the popcnt instruction, which the x86-64 floor
// lacks (std::popcount would call the run-time library there).
inline int bitsSet(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((bits * 0x0101010101010101ull) >> 56);
}

// Any processor: eight bytes a step, each byte tested in the word.
struct PortableScan {
  // The high bit of each byte of |word| that is 0, and no other bit.
  static uint64_t zeroBytes(uint64_t word) {
    constexpr uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & LOW_BITS) + LOW_BITS) | word | LOW_BITS);
  }
  // The high bits of a word's bytes, one bit each, in memory order.
  static uint64_t byteBits(uint64_t highBits) {
    if constexpr (std::endian::native == std::endian::little) {
      return ((highBits >> 7) * 0x0102040810204080ull) >> 56;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= ((highBits >> (63 - 8 * i)) & 1) << i;
    return bits;
  }
  template <bool nulEndsText>
  static BlockMasks masks(const uint8_t* block) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    BlockMasks masks{0, 0, 0};
    uint64_t nuls = 0;
    for (int part = 0; part < BLOCK / 8; ++part) {
      uint64_t word;
      std::memcpy(&word, block + 8 * part, 8);
      uint64_t zeros = zeroBytes(word);
      uint64_t ends = zeroBytes(word ^ ('\r' * ONES)) | (nulEndsText ? zeros : 0);
      uint64_t rare =
          zeroBytes(word ^ ONES) | zeroBytes(word ^ ('S' * ONES)) | zeroBytes(word ^ ('>' * ONES));
      masks.ends |= byteBits(ends) << (8 * part);
      masks.rare |= byteBits(rare) << (8 * part);
      nuls |= zeros;
    }
    masks.nuls = nuls != 0 ? ~0ull : 0;
    return masks;
  }
  static int count(uint64_t bits) { return bitsSet(bits); }
};

#if defined(__SSE2__)
// The x86-64 floor: sixteen bytes a step.
struct Sse2Scan {
  template <bool nulEndsText>
  static BlockMasks masks(const uint8_t* block) {
    BlockMasks masks{0, 0, 0};
    __m128i anyNul = _mm_setzero_si128();
    for (int part = 0; part < BLOCK / 16; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
      __m128i nuls = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
      __m128i ends = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
      if (nulEndsText) ends = _mm_or_si128(ends, nuls);
      __m128i rare = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(1)),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('S'))),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
      anyNul = _mm_or_si128(anyNul, nuls);
      int shift = 16 * part;
      masks.ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ends))} << shift;
      masks.rare |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(rare))} << shift;
    }
    masks.nuls = _mm_movemask_epi8(anyNul) != 0 ? ~0ull : 0;
    return masks;
  }
  static int count(uint64_t bits) { return bitsSet(bits); }
};
#endif

#if ARVELT_BLOCKS_AVX2
// Thirty-two bytes a step, where the processor has them; compiled for
// AVX2 alone, the walk that calls it too (Avx2Run).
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
    __m256i nuls = _mm256_or_si256(lowNuls, highNuls);
    masks.nuls = _mm256_testz_si256(nuls, nuls) ? 0 : ~0ull;
    return masks;
  }
  [[gnu::target("avx2,popcnt")]] static int count(uint64_t bits) { return std::popcount(bits); }
};
#endif

// The bits of |starts| spread over the seven bytes from each: the bytes
// that decide whether a line is quoted.
inline uint64_t firstSevenBytes(uint64_t starts) {
  uint64_t two = starts | starts << 1;
  uint64_t four = two | two << 2;
  return four | four << 3;
}

// The lines that end in the block at |at| (|ends|, at least one), from
// |lineStart| on, measured piece by piece. Returns where the next line
// begins, or, where a NUL ends the text in the block, -1 - its index.
// Out of line: the walk comes here for few blocks, and its loop keeps its
// registers for itself.
template <bool nulEndsText, bool mayHoldNul, bool counting>
[[gnu::noinline]] int64_t measureBlockLines(const uint8_t* bytes, int64_t at, uint64_t ends,
                                            int64_t lineStart, const RunSettings& settings,
                                            TextMeasure& measure) {
  for (; ends != 0; ends &= ends - 1) {
    int64_t end = at + std::countr_zero(ends);
    if (nulEndsText && bytes[end] == 0) {
      // The NUL that ends the text; it stays where it is.
      measureLinePieces<false, counting>(bytes + lineStart, end - lineStart, false, settings,
                                         measure);
      return -1 - end;
    }
    measureLinePieces<mayHoldNul, counting>(bytes + lineStart, end - lineStart, true, settings,
                                            measure);
    lineStart = end + 1;
  }
  return lineStart;
}

// The walk over the blocks. |nulEndsText| as the text's rules say,
// |mayHoldNul| where a NUL is an ordinary byte and the text holds one,
// |counting| where a count string is given: every block of a counted text
// is measured line by line, as the hits are sought in each piece.
//
// A usual block adds its lines as written text at once; the others
// measure their lines piece by piece.
template <class Scan, bool nulEndsText, bool mayHoldNul, bool counting>
inline int64_t measureBlocks(const BufferedText& text, const RunSettings& settings,
                             TextMeasure& total, bool& ended) {
  // Added up in a copy of its own: the text's bytes may alias anything,
  // so the sums in |total| would be stored and loaded again for each line.
  TextMeasure measure = total;
  const uint8_t* bytes = text.data;
  const int64_t length = text.length;
  int64_t lineStart = 0;
  uint64_t startCarry = 1;  // the block's first byte begins a line
  uint64_t nearCarry = 0;   // bytes within seven of a line begun in the block before
  // Whether the line that runs into the block has a NUL, or a rare byte in
  // its first seven, in the blocks before.
  bool lineLooked = false;
  // One block at |at|, its bytes at |block|; false where the text ended.
  auto step = [&](int64_t at, const uint8_t* block) {
    BlockMasks masks = Scan::template masks<nulEndsText>(block);
    uint64_t starts = masks.ends << 1 | startCarry;
    uint64_t nearStarts = firstSevenBytes(starts);
    // A rare byte in the first seven of a line (a line begun in the last
    // six bytes of the block before counts as begun at its end), a NUL.
    uint64_t looks = (masks.rare & (nearStarts | nearCarry)) | masks.nuls;
    nearCarry = (starts >> 58) != 0 ? 0x3F : 0;
    startCarry = masks.ends >> 63;
    // The first line that ends in the block is as long as the others only
    // there; a block without an end adds nothing.
    int64_t end = masks.ends != 0 ? at + (64 - std::countl_zero(masks.ends)) : lineStart;
    int64_t firstLength = masks.ends != 0 ? at + std::countr_zero(masks.ends) - lineStart : 0;
    // One branch for the usual block: every line that ends in it is
    // written text of one piece.
    if ((counting | (looks != 0) | lineLooked | (firstLength >= LINE_SIZE)) == 0) {
      measure.bytesRead += end - lineStart;
      measure.writtenBytes += static_cast<uint32_t>(end - lineStart - Scan::count(masks.ends));
      lineStart = end;
      return true;
    }
    if (masks.ends == 0) {
      // One line runs through the whole block.
      lineLooked = true;
      return true;
    }
    int64_t next = measureBlockLines<nulEndsText, mayHoldNul, counting>(
        bytes, at, masks.ends, lineStart, settings, measure);
    if (nulEndsText && next < 0) {
      lineStart = -1 - next;
      return false;
    }
    lineStart = next;
    // What of the line behind the block's last end the block holds.
    uint64_t behind = ~((2ull << (63 - std::countl_zero(masks.ends))) - 1);
    lineLooked = ((masks.rare & nearStarts & behind) | masks.nuls) != 0;
    return true;
  };
  int64_t at = 0;
  for (; at + BLOCK <= length; at += BLOCK) {
    if (!step(at, bytes + at)) {
      ended = true;
      total = measure;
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
      total = measure;
      return lineStart;
    }
  }
  if (text.endsText) {
    measureLinePieces<mayHoldNul, counting>(bytes + lineStart, length - lineStart, false, settings,
                                            measure);
    ended = true;
    total = measure;
    return length;
  }
  total = measure;
  return lineStart;
}

using BlocksFunction = int64_t (*)(const BufferedText&, const RunSettings&, TextMeasure&, bool&);

template <class Scan>
struct PlainRun {
  template <bool nulEndsText, bool mayHoldNul, bool counting>
  static int64_t run(const BufferedText& text, const RunSettings& settings, TextMeasure& measure,
                     bool& ended) {
    return measureBlocks<Scan, nulEndsText, mayHoldNul, counting>(text, settings, measure, ended);
  }
};

#if ARVELT_BLOCKS_AVX2
// The walk compiled for AVX2 as a whole, with everything it calls taken
// into it: the masks, and the line measure of the rare blocks.
struct Avx2Run {
  template <bool nulEndsText, bool mayHoldNul, bool counting>
  [[gnu::target("avx2,popcnt"), gnu::flatten]] static int64_t run(const BufferedText& text,
                                                                  const RunSettings& settings,
                                                                  TextMeasure& measure,
                                                                  bool& ended) {
    return measureBlocks<Avx2Scan, nulEndsText, mayHoldNul, counting>(text, settings, measure,
                                                                      ended);
  }
};
#endif

// One scan's walks for each kind of text: NUL ends it, NUL ordinary and
// absent, NUL ordinary and present; without and with a count string.
struct ScanRuns {
  BlocksFunction of[3][2];
};

template <class Run>
constexpr ScanRuns runsOf() {
  return {{{&Run::template run<true, false, false>, &Run::template run<true, false, true>},
           {&Run::template run<false, false, false>, &Run::template run<false, false, true>},
           {&Run::template run<false, true, false>, &Run::template run<false, true, true>}}};
}

constexpr ScanRuns PORTABLE_RUNS = runsOf<PlainRun<PortableScan>>();
#if defined(__SSE2__)
constexpr ScanRuns SSE2_RUNS = runsOf<PlainRun<Sse2Scan>>();
#endif
#if ARVELT_BLOCKS_AVX2
constexpr ScanRuns AVX2_RUNS = runsOf<Avx2Run>();
#endif

const ScanRuns& runsOfScan(BlockScan scan) {
  switch (scan) {
#if ARVELT_BLOCKS_AVX2
    case BlockScan::kAvx2:
      return AVX2_RUNS;
#endif
#if defined(__SSE2__)
    case BlockScan::kSse2:
      return SSE2_RUNS;
#endif
    default:
      return PORTABLE_RUNS;
  }
}

int64_t measureWith(const ScanRuns& runs, const BufferedText& text, const RunSettings& settings,
                    TextMeasure& measure, bool& ended) {
  int kind = 0;
  if (!text.nulEndsText) {
    // A NUL cuts a piece's text where it stands: only texts that hold one
    // have their pieces searched for it.
    bool holdsNul = std::memchr(text.data, 0, static_cast<std::size_t>(text.length)) != nullptr;
    kind = holdsNul ? 2 : 1;
  }
  return runs.of[kind][settings.countText.has_value()](text, settings, measure, ended);
}

}  // namespace

bool blockScanRuns(BlockScan scan) {
  switch (scan) {
    case BlockScan::kPortable:
      return true;
    case BlockScan::kSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case BlockScan::kAvx2:
#if ARVELT_BLOCKS_AVX2
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
      return false;
#endif
  }
  return false;
}

BlockScan fastestBlockScan() {
  if (blockScanRuns(BlockScan::kAvx2)) return BlockScan::kAvx2;
  if (blockScanRuns(BlockScan::kSse2)) return BlockScan::kSse2;
  return BlockScan::kPortable;
}

int64_t measureTextBlocks(const BufferedText& text, const RunSettings& settings,
                          TextMeasure& measure, bool& ended) {
  static const ScanRuns& fastest = runsOfScan(fastestBlockScan());
  return measureWith(fastest, text, settings, measure, ended);
}

int64_t measureTextBlocksWith(BlockScan scan, const BufferedText& text, const RunSettings& settings,
                              TextMeasure& measure, bool& ended) {
  return measureWith(runsOfScan(scan), text, settings, measure, ended);
}

}  // namespace arvelt

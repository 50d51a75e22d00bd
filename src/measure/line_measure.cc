// The count string's hits in a text line.

#include "measure/line_measure.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace arvelt {

namespace {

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
// would outweigh the rest of the line's measure. Not inline: taken into
// the line measure, it would lengthen the measure of every text, runs
// without a count string too, to save a call on counted lines alone.
}  // namespace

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

}  // namespace arvelt

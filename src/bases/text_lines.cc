#include "bases/text_lines.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace arvelt {

namespace {

constexpr uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t CR_BYTES = 0x0D0D0D0D0D0D0D0Dull;
constexpr uint64_t KLUDGE_BYTES = 0x0101010101010101ull;

// The high bit of each byte of |word| that is 0, and no other bit.
uint64_t zeroBytes(uint64_t word) { return ~(((word & LOW_BITS) + LOW_BITS) | word | LOW_BITS); }

// Index of the first byte in memory order flagged in |flags| (not 0).
int firstFlagged(uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
  return std::countl_zero(flags) / 8;
}

// A mask of the first |count| (0 to 7) bytes of a word in memory order.
uint64_t keptBytes(int count) {
  if (count == 0) return 0;
  if constexpr (std::endian::native == std::endian::little) return ~0ull >> (64 - 8 * count);
  return ~0ull << (64 - 8 * count);
}

}  // namespace

int copyOrdinaryText(char* to, const uint8_t* from, int limit, bool nulStops, bool kludgeStops) {
  int i = 0;
  // A block at a time while blocks fit. The block in which the run ends is
  // stored with the stop byte and those behind it as NULs, so the line's
  // terminator comes with the same store as its last characters.
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i nuls = _mm_setzero_si128();
  const __m128i kludges = _mm_set1_epi8(1);
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (; i + 16 <= limit; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    __m128i stops = _mm_cmpeq_epi8(block, crs);
    if (nulStops) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, nuls));
    if (kludgeStops) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, kludges));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), block);
      continue;
    }
    int run = std::countr_zero(mask);
    __m128i kept = _mm_cmplt_epi8(places, _mm_set1_epi8(static_cast<char>(run)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(block, kept));
    return i + run;
  }
#endif
  for (; i + 8 <= limit; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, 8);
    uint64_t stops = zeroBytes(word ^ CR_BYTES);
    if (nulStops) stops |= zeroBytes(word);
    if (kludgeStops) stops |= zeroBytes(word ^ KLUDGE_BYTES);
    if (stops == 0) {
      std::memcpy(to + i, &word, 8);
      continue;
    }
    int run = firstFlagged(stops);
    word &= keptBytes(run);
    std::memcpy(to + i, &word, 8);
    return i + run;
  }
  for (; i < limit; ++i) {
    uint8_t byte = from[i];
    if (byte == '\r' || (byte == 0 && nulStops) || (byte == 1 && kludgeStops)) {
      to[i] = '\0';
      break;
    }
    to[i] = static_cast<char>(byte);
  }
  return i;
}

int storedLineLength(const char* line, int size) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i nuls = _mm_setzero_si128();
  for (; i + 16 <= size + 1; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, nuls)));
    if (mask != 0) return i + std::countr_zero(mask);
  }
#endif
  while (line[i] != '\0') ++i;
  return i;
}

int readBlockTextLine(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                      char* buffer, int size) {
  int stored = 0;
  bool ended = false;
  bool terminated = false;  // copyOrdinaryText has put the NUL behind the line
  while (stored < size) {
    if (textLeft != nullptr && *textLeft <= 0) {
      ended = true;
      break;
    }
    if (block.textPos >= block.textFilled) {
      int got = file.readInPlace(&block.textData, block.textBuffer, rules.blockSize);
      if (got <= 0) {
        ended = true;
        break;
      }
      block.textFilled = got;
      block.textPos = rules.firstTextByte;
      if (block.textPos >= block.textFilled) continue;
    }
    // Ordinary bytes are stored a run at a time: those of the block, of the
    // room left in the line and of the text left, whichever ends first.
    int limit = block.textFilled - block.textPos;
    if (limit > size - stored) limit = size - stored;
    if (textLeft != nullptr && limit > *textLeft) limit = *textLeft;
    const uint8_t* start = block.textData + block.textPos;
    int run = copyOrdinaryText(buffer + stored, start, limit, rules.nulEndsText);
    stored += run;
    block.textPos += run;
    if (textLeft != nullptr) *textLeft -= run;
    if (run == limit) continue;
    terminated = true;
    // The run stopped at a NUL that ends the text (left where it is, so that
    // every later call meets it) or at a CR, which ends the line.
    if (start[run] == 0 && rules.nulEndsText) {
      ended = true;
      break;
    }
    if (textLeft != nullptr) --*textLeft;
    ++block.textPos;
    break;
  }
  if (!terminated) buffer[stored] = '\0';
  return ended && stored == 0 ? -1 : stored;
}

namespace {

// readBlockTextPiece of a piece that needs more than one step: across the
// end of a block or of the text. Kept out of line, so that the usual piece
// costs a short call.
[[gnu::noinline]] bool gatherBlockTextPiece(BaseFile& file, TextBlock& block,
                                            const TextRules& rules, int32_t* textLeft,
                                            std::string_view& piece, int size) {
  // The same steps as readBlockTextLine, with the runs gathered in place.
  PieceRuns runs(block.pieceAside, size);
  bool ended = false;
  while (runs.stored() < size) {
    if (textLeft != nullptr && *textLeft <= 0) {
      ended = true;
      break;
    }
    if (block.textPos >= block.textFilled) {
      runs.setAside();
      // Where a block begins with bytes that are not text (Hudson's length
      // byte), blocks are fetched at their size. Elsewhere the size of a
      // block changes nothing, and the text is taken as far as the file's
      // buffer holds it.
      int got = rules.firstTextByte == 0
                    ? file.readAvailable(&block.textData, TEXT_PIECE_BLOCK_MAX)
                    : file.readInPlace(&block.textData, block.textBuffer, rules.blockSize);
      if (got <= 0) {
        ended = true;
        break;
      }
      block.textFilled = got;
      block.textPos = rules.firstTextByte;
      if (block.textPos >= block.textFilled) continue;
    }
    int limit = block.textFilled - block.textPos;
    if (limit > size - runs.stored()) limit = size - runs.stored();
    if (textLeft != nullptr && limit > *textLeft) limit = *textLeft;
    const uint8_t* start = block.textData + block.textPos;
    int run = ordinaryRunLength(start, limit, rules.nulEndsText);
    runs.add(start, run);
    block.textPos += run;
    if (textLeft != nullptr) *textLeft -= run;
    if (run == limit) continue;
    if (start[run] == 0 && rules.nulEndsText) {
      ended = true;
      break;
    }
    if (textLeft != nullptr) --*textLeft;
    ++block.textPos;
    break;
  }
  piece = runs.piece();
  if (!rules.nulEndsText) {
    const void* nul = piece.empty() ? nullptr : std::memchr(piece.data(), 0, piece.size());
    block.pieceTextLength = static_cast<int32_t>(
        nul == nullptr ? piece.size() : static_cast<const char*>(nul) - piece.data());
  }
  return !(ended && runs.stored() == 0);
}

}  // namespace

bool readBlockTextPiece(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                        std::string_view& piece, int size) {
  // Most pieces lie in the block whole, within the text left: taken in one
  // step. The run stops at a NUL too, which is where the text of the line
  // ends; where the NUL is an ordinary byte, the piece runs on behind it.
  const uint8_t* first = block.textData + block.textPos;
  if (size > 0 && block.textFilled - block.textPos >= size &&
      (textLeft == nullptr || *textLeft >= size)) {
    int run = ordinaryRunLength(first, size, true);
    block.pieceTextLength = run;
    if (run < size && first[run] == 0 && !rules.nulEndsText) {
      run += ordinaryRunLength(first + run, size - run, false);
    }
    piece = std::string_view(reinterpret_cast<const char*>(first), run);
    block.textPos += run;
    if (textLeft != nullptr) *textLeft -= run;
    if (run == size) return true;
    if (first[run] == 0 && rules.nulEndsText) return run > 0;
    if (textLeft != nullptr) --*textLeft;
    ++block.textPos;
    return true;
  }
  // Near the end of a short block (Hudson's hold 255 bytes of text) the
  // piece still lies in it whole when its line ends there.
  int left = block.textFilled - block.textPos;
  if (rules.nulEndsText && left > 0 && left < size && (textLeft == nullptr || *textLeft >= left)) {
    int run = ordinaryRunLength(first, left, true);
    if (run < left) {
      piece = std::string_view(reinterpret_cast<const char*>(first), run);
      block.pieceTextLength = run;
      block.textPos += run;
      if (textLeft != nullptr) *textLeft -= run;
      if (first[run] == 0) return run > 0;
      if (textLeft != nullptr) --*textLeft;
      ++block.textPos;
      return true;
    }
  }
  return gatherBlockTextPiece(file, block, rules, textLeft, piece, size);
}

}  // namespace arvelt

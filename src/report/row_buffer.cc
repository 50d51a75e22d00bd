#include "report/row_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace arvelt {

namespace {

#if defined(__SSE2__)
// |block| with every byte below 0x20 and 0x7F turned into '?'.
__m128i printableBlock(__m128i block) {
  __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block),
                                 _mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F)));
  return _mm_or_si128(_mm_andnot_si128(control, block), _mm_and_si128(control, _mm_set1_epi8('?')));
}
#endif

// Copies |count| bytes from |from| to |to| with every byte below 0x20 and
// 0x7F turned into '?'. Sixteen or eight bytes at a time, the last piece
// overlapping the one before, each read from where the text lies: read
// back from the buffer right after it was written, the piece would wait
// for its stores.
void copyPrintable(char* to, const char* from, std::size_t count) {
#if defined(__SSE2__)
  if (count >= 16) {
    for (std::size_t i = 0; i + 16 < count; i += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), printableBlock(block));
    }
    __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16), printableBlock(last));
    return;
  }
  if (count >= 8) {
    __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + count - 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), printableBlock(head));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count - 8), printableBlock(tail));
    return;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char byte = static_cast<unsigned char>(from[i]);
    to[i] = byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
  }
}

}  // namespace

bool RowBuffer::room(std::size_t count) {
  if (CAPACITY - used_ >= count) return true;
  flush();
  return count <= CAPACITY;
}

void RowBuffer::flush() {
  if (used_ == 0) return;
  out_.write(std::string_view(bytes_, used_));
  used_ = 0;
}

void RowBuffer::textSlowly(std::string_view text) {
  if (!room(text.size())) {
    out_.write(text);
    return;
  }
  std::memcpy(bytes_ + used_, text.data(), text.size());
  used_ += text.size();
}

void RowBuffer::fillSlowly(char byte, std::size_t count) {
  while (count > 0) {
    std::size_t piece = std::min(count, CAPACITY);
    room(piece);
    std::memset(bytes_ + used_, byte, piece);
    used_ += piece;
    count -= piece;
  }
}

void RowBuffer::printableLeft(std::string_view text, int width, int precision) {
  if (precision >= 0 && text.size() > static_cast<std::size_t>(precision)) {
    text = text.substr(0, static_cast<std::size_t>(precision));
  }
  // Copied in pieces that fit, so that a text of any length is made safe.
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t piece = std::min(rest.size(), CAPACITY);
    room(piece);
    char* to = bytes_ + used_;
    copyPrintable(to, rest.data(), piece);
    used_ += piece;
    rest.remove_prefix(piece);
  }
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    fill(' ', static_cast<std::size_t>(width) - text.size());
  }
}

void RowBuffer::scaledFigure(uint64_t value, int width) {
  // Thousands, then millions: a 32-bit figure in millions has four digits
  // and its letter, which the narrowest column of figures holds.
  uint64_t shown = value / 1000;
  char unit = 'k';
  if (width < 1 || decimalLength(shown) + 1 > static_cast<std::size_t>(width)) {
    shown = value / 1000000;
    unit = 'M';
  }
  number(static_cast<int64_t>(shown), width - 1);
  char letter[1] = {unit};
  text(std::string_view(letter, 1));
}

}  // namespace arvelt

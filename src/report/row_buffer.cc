#include "report/row_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace arvelt {

namespace {

// Turns every byte below 0x20 and 0x7F of the |count| bytes at |bytes|
// into '?'. Sixteen bytes at a time, where the bytes up to the next
// multiple of sixteen may be read and written (the buffer's slack).
void maskControlBytes(char* bytes, std::size_t count) {
#if defined(__SSE2__)
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i deleteByte = _mm_set1_epi8(0x7F);
  const __m128i mark = _mm_set1_epi8('?');
  for (std::size_t i = 0; i < count; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(block, lastControl), block),
                                   _mm_cmpeq_epi8(block, deleteByte));
    if (_mm_movemask_epi8(control) == 0) continue;
    block = _mm_or_si128(_mm_andnot_si128(control, block), _mm_and_si128(control, mark));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), block);
  }
#else
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x20 || byte == 0x7F) bytes[i] = '?';
  }
#endif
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
    copyBytes(to, rest.data(), piece);
    maskControlBytes(to, piece);
    used_ += piece;
    rest.remove_prefix(piece);
  }
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    fill(' ', static_cast<std::size_t>(width) - text.size());
  }
}

}  // namespace arvelt

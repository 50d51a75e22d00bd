#include "bases/message_base.h"

#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bases/text_lines.h"

namespace arvelt {

void MessageInfo::clear() {
#if defined(__SSE2__)
  // Every message is cleared: sixteen bytes a store, unrolled, where the
  // compiler would otherwise make a string store of a memset this size,
  // slow to start on many processors.
  static_assert(std::is_trivially_copyable_v<MessageInfo>);
  constexpr std::size_t BLOCKS = sizeof(MessageInfo) / 16;
  char* bytes = reinterpret_cast<char*>(this);
  __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 32
  for (std::size_t i = 0; i < BLOCKS; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16 * i), zero);
  }
  // Where the record is not a whole number of sixteens (not on x86-64).
  std::memset(bytes + 16 * BLOCKS, 0, sizeof(MessageInfo) % 16);
#else
  std::memset(this, 0, sizeof(*this));
#endif
}

void copyStoredText(const uint8_t* field, int fieldSize, char* out, int maxLength) {
  int limit = fieldSize < maxLength ? fieldSize : maxLength;
  if (limit <= 0) {
    out[0] = '\0';
    return;
  }
  const void* nul = std::memchr(field, 0, static_cast<std::size_t>(limit));
  int length = nul == nullptr ? limit : static_cast<int>(static_cast<const uint8_t*>(nul) - field);
  std::memcpy(out, field, static_cast<std::size_t>(length));
  out[length] = '\0';
}

bool MessageBase::nextTextPiece(std::string_view& piece, int /*size*/) {
  piece = std::string_view();
  return false;
}

int MessageBase::readTextLine(char* buffer, int size) {
  std::string_view piece;
  if (!nextTextPiece(piece, size)) {
    if (buffer != nullptr && size >= 0) buffer[0] = '\0';
    return -1;
  }
  if (!piece.empty()) std::memcpy(buffer, piece.data(), piece.size());
  buffer[piece.size()] = '\0';
  return static_cast<int>(piece.size());
}

}  // namespace arvelt

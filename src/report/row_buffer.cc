#include "report/row_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace arvelt {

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

namespace {

constexpr uint64_t ONES = 0x0101010101010101ull;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;

// Whether one of the eight bytes of |word| is below 0x20 or is 0x7F: the
// borrow of a byte below 0x20 and the zero left by 0x7F both show in the
// byte's high bit. Exact for the question asked of the whole word.
bool holdsControlByte(uint64_t word) {
  uint64_t below = (word - ONES * 0x20) & ~word & HIGH_BITS;
  uint64_t deleteByte = word ^ (ONES * 0x7F);
  uint64_t zero = (deleteByte - ONES) & ~deleteByte & HIGH_BITS;
  return (below | zero) != 0;
}

// |length| bytes at |text| copied to |to| with every control byte as '?'.
void copyPrintable(const char* text, std::size_t length, char* to) {
  std::memcpy(to, text, length);
  // Eight bytes at a time; the last few filled up with a printable byte.
  bool clean = true;
  std::size_t i = 0;
  for (; i + 8 <= length && clean; i += 8) {
    uint64_t word;
    std::memcpy(&word, to + i, 8);
    clean = !holdsControlByte(word);
  }
  if (clean && i < length) {
    uint64_t word = ONES * 'a';
    std::memcpy(&word, to + i, length - i);
    clean = !holdsControlByte(word);
  }
  if (clean) return;
  for (std::size_t j = 0; j < length; ++j) {
    unsigned char byte = static_cast<unsigned char>(to[j]);
    if (byte < 0x20 || byte == 0x7F) to[j] = '?';
  }
}

}  // namespace

void RowBuffer::printableLeft(std::string_view text, int width, int precision) {
  if (precision >= 0 && text.size() > static_cast<std::size_t>(precision)) {
    text = text.substr(0, static_cast<std::size_t>(precision));
  }
  // Copied in pieces that fit, so that a text of any length is made safe.
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t piece = std::min(rest.size(), CAPACITY);
    room(piece);
    copyPrintable(rest.data(), piece, bytes_ + used_);
    used_ += piece;
    rest.remove_prefix(piece);
  }
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    fill(' ', static_cast<std::size_t>(width) - text.size());
  }
}

}  // namespace arvelt

#include "report/row_buffer.h"

#include <algorithm>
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

void RowBuffer::text(std::string_view text) {
  if (!room(text.size())) {
    out_.write(text);
    return;
  }
  std::memcpy(bytes_ + used_, text.data(), text.size());
  used_ += text.size();
}

void RowBuffer::fill(char byte, std::size_t count) {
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
    for (std::size_t i = 0; i < piece; ++i) {
      unsigned char byte = static_cast<unsigned char>(rest[i]);
      to[i] = byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
    }
    used_ += piece;
    rest.remove_prefix(piece);
  }
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    fill(' ', static_cast<std::size_t>(width) - text.size());
  }
}

void RowBuffer::left(std::string_view text, int width) {
  this->text(text);
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    fill(' ', static_cast<std::size_t>(width) - text.size());
  }
}

void RowBuffer::number(int64_t value, int width) {
  // Digits from the end; the magnitude in unsigned arithmetic, so that the
  // most negative value has one too.
  char digits[24];
  char* end = digits + sizeof(digits);
  char* start = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  std::size_t length = static_cast<std::size_t>(end - start);
  if (width > 0 && length < static_cast<std::size_t>(width)) {
    fill(' ', static_cast<std::size_t>(width) - length);
  }
  text(std::string_view(start, length));
}

}  // namespace arvelt

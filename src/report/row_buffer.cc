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

}  // namespace arvelt

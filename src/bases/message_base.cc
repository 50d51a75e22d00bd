#include "bases/message_base.h"

#include <cstring>

#include "bases/text_lines.h"

namespace arvelt {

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

bool MessageBase::nextTextPiece(std::string_view& piece, int size) {
  std::size_t room = size > 0 ? static_cast<std::size_t>(size) + 1 : 1;
  if (pieceLine_.size() < room) pieceLine_.resize(room);
  int result = readTextLine(pieceLine_.data(), size);
  if (result < 0) {
    piece = std::string_view();
    return false;
  }
  // The result says only whether a line came, not always its length.
  piece = std::string_view(pieceLine_.data(), std::strlen(pieceLine_.data()));
  return true;
}

}  // namespace arvelt

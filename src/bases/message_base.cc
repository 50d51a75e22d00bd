#include "bases/message_base.h"

#include <cstring>

namespace arvelt {

void MessageInfo::clear() { std::memset(this, 0, sizeof(*this)); }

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

}  // namespace arvelt

#include "bases/message_base.h"

#include <cstring>

namespace arvelt {

void MessageInfo::clear() { std::memset(this, 0, sizeof(*this)); }

void copyStoredText(const uint8_t* field, int fieldSize, char* out, int maxLength) {
  int length = 0;
  int limit = fieldSize < maxLength ? fieldSize : maxLength;
  while (length < limit && field[length] != 0) {
    out[length] = static_cast<char>(field[length]);
    ++length;
  }
  out[length] = '\0';
}

}  // namespace arvelt

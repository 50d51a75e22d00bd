/*
 * Replaces control bytes in a copy, while bytes from 0x80 up pass through unchanged.
 */
#include "report/printable_text.h"

namespace arvelt {

std::string printableText(std::string_view text) {
  std::string copy(text);
  for (char& c : copy) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return copy;
}

}  // namespace arvelt

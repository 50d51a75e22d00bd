#include "bases/text_lines.h"

namespace arvelt {

int readBlockTextLine(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                      char* buffer, int size) {
  int stored = 0;
  bool ended = false;
  while (stored < size) {
    if (textLeft != nullptr && *textLeft <= 0) {
      ended = true;
      break;
    }
    if (block.textPos >= block.textFilled) {
      int got = file.read(block.textBuffer, rules.blockSize);
      if (got <= 0) {
        ended = true;
        break;
      }
      block.textFilled = got;
      block.textPos = rules.firstTextByte;
      if (block.textPos >= block.textFilled) continue;
    }
    uint8_t byte = block.textBuffer[block.textPos];
    if (byte == 0 && rules.nulEndsText) {
      ended = true;
      break;
    }
    if (textLeft != nullptr) --*textLeft;
    ++block.textPos;
    if (byte == '\r') break;
    buffer[stored++] = static_cast<char>(byte);
  }
  buffer[stored] = '\0';
  return ended && stored == 0 ? -1 : stored;
}

}  // namespace arvelt

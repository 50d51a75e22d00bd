#include "bases/text_lines.h"

#include <cstring>

namespace arvelt {

namespace {

// readBlockTextPiece of a piece that needs more than one step: across the
// end of a block or of the text. Kept out of line, so that the usual piece
// costs a short call.
[[gnu::noinline]] bool gatherBlockTextPiece(BaseFile& file, TextBlock& block,
                                            const TextRules& rules, int32_t* textLeft,
                                            std::string_view& piece, int size) {
  // Step by step, the runs gathered in place.
  PieceRuns runs(block.pieceAside, size);
  bool ended = false;
  while (runs.stored() < size) {
    if (textLeft != nullptr && *textLeft <= 0) {
      ended = true;
      break;
    }
    if (block.textPos >= block.textFilled) {
      runs.setAside();
      // Where a block begins with bytes that are not text (Hudson's length
      // byte), blocks are fetched at their size. Elsewhere the size of a
      // block changes nothing, and the text is taken as far as the file's
      // buffer holds it.
      int got = rules.firstTextByte == 0
                    ? file.readAvailable(&block.textData, TEXT_PIECE_BLOCK_MAX)
                    : file.readInPlace(&block.textData, block.textBuffer, rules.blockSize);
      if (got <= 0) {
        ended = true;
        break;
      }
      block.textFilled = got;
      block.textPos = rules.firstTextByte;
      if (block.textPos >= block.textFilled) continue;
    }
    int limit = block.textFilled - block.textPos;
    if (limit > size - runs.stored()) limit = size - runs.stored();
    if (textLeft != nullptr && limit > *textLeft) limit = *textLeft;
    const uint8_t* start = block.textData + block.textPos;
    int run = ordinaryRunLength(start, limit, rules.nulEndsText);
    runs.add(start, run);
    block.textPos += run;
    if (textLeft != nullptr) *textLeft -= run;
    if (run == limit) continue;
    if (start[run] == 0 && rules.nulEndsText) {
      ended = true;
      break;
    }
    if (textLeft != nullptr) --*textLeft;
    ++block.textPos;
    break;
  }
  piece = runs.piece();
  if (!rules.nulEndsText) {
    const void* nul = piece.empty() ? nullptr : std::memchr(piece.data(), 0, piece.size());
    block.pieceTextLength = static_cast<int32_t>(
        nul == nullptr ? piece.size() : static_cast<const char*>(nul) - piece.data());
  }
  return !(ended && runs.stored() == 0);
}

}  // namespace

bool readBlockTextPiece(BaseFile& file, TextBlock& block, const TextRules& rules, int32_t* textLeft,
                        std::string_view& piece, int size) {
  // Most pieces lie in the block whole, within the text left: taken in one
  // step. The run stops at a NUL too, which is where the text of the line
  // ends; where the NUL is an ordinary byte, the piece runs on behind it.
  const uint8_t* first = block.textData + block.textPos;
  if (size > 0 && block.textFilled - block.textPos >= size &&
      (textLeft == nullptr || *textLeft >= size)) {
    int run = ordinaryRunLength(first, size, true);
    block.pieceTextLength = run;
    if (run < size && first[run] == 0 && !rules.nulEndsText) {
      run += ordinaryRunLength(first + run, size - run, false);
    }
    piece = std::string_view(reinterpret_cast<const char*>(first), run);
    block.textPos += run;
    if (textLeft != nullptr) *textLeft -= run;
    if (run == size) return true;
    if (first[run] == 0 && rules.nulEndsText) return run > 0;
    if (textLeft != nullptr) --*textLeft;
    ++block.textPos;
    return true;
  }
  // Near the end of a short block (Hudson's hold 255 bytes of text) the
  // piece still lies in it whole when its line ends there.
  int left = block.textFilled - block.textPos;
  if (rules.nulEndsText && left > 0 && left < size && (textLeft == nullptr || *textLeft >= left)) {
    int run = ordinaryRunLength(first, left, true);
    if (run < left) {
      piece = std::string_view(reinterpret_cast<const char*>(first), run);
      block.pieceTextLength = run;
      block.textPos += run;
      if (textLeft != nullptr) *textLeft -= run;
      if (first[run] == 0) return run > 0;
      if (textLeft != nullptr) --*textLeft;
      ++block.textPos;
      return true;
    }
  }
  return gatherBlockTextPiece(file, block, rules, textLeft, piece, size);
}

}  // namespace arvelt

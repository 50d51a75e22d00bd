#include "measure/text_origins.h"

#include <cstring>

#include "measure/line_measure.h"

namespace arvelt {

namespace {

// The piece of a line nextTextPiece gives first.
std::string_view firstPiece(std::string_view line, bool mayHoldNul) {
  std::string_view piece = line.substr(0, static_cast<std::size_t>(LINE_SIZE));
  if (mayHoldNul && !piece.empty()) {
    const void* nul = std::memchr(piece.data(), 0, piece.size());
    if (nul != nullptr) piece = piece.substr(0, static_cast<const char*>(nul) - piece.data());
  }
  return piece;
}

// One line in its pieces, as measureLinePieces gives them.
void takeLine(std::string_view line, bool endedByCr, bool mayHoldNul, OriginCollector& origins) {
  bool continues = false;
  for (;;) {
    bool last = line.size() < static_cast<std::size_t>(LINE_SIZE);
    if (last && !endedByCr && line.empty()) return;
    origins.takePiece(firstPiece(line, mayHoldNul), continues);
    if (last) return;
    line.remove_prefix(static_cast<std::size_t>(LINE_SIZE));
    continues = true;
  }
}

// Where the line that begins at |start| ends: its CR, or the text's end.
std::size_t lineEnd(std::string_view text, std::size_t start) {
  const void* cr = std::memchr(text.data() + start, '\r', text.size() - start);
  return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data())
                       : text.size();
}

void takeEveryLine(std::string_view text, bool endsText, bool mayHoldNul,
                   OriginCollector& origins) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = lineEnd(text, start);
    if (end == text.size() && !endsText) return;
    takeLine(text.substr(start, end - start), end < text.size(), mayHoldNul, origins);
    start = end + 1;
  }
  // An empty last line gives no piece.
}

// The kludge lines of a whole text, in their order, until none can decide.
void takeKludges(std::string_view text, bool mayHoldNul, OriginCollector& origins) {
  std::size_t at = 0;
  while (!origins.kludgesDecided() && at < text.size()) {
    const void* found = std::memchr(text.data() + at, '\x01', text.size() - at);
    if (found == nullptr) return;
    std::size_t start = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    at = start + 1;
    // A ^A inside a line, or in a piece behind a line's first, begins no
    // kludge.
    if (start != 0 && text[start - 1] != '\r') continue;
    std::size_t end = lineEnd(text, start);
    takeLine(text.substr(start, end - start), end < text.size(), mayHoldNul, origins);
    at = end;
  }
}

// The last Origin line and, where the tear line still decides, the last
// tear line of a whole text, sought from its end.
void takeLastLines(std::string_view text, bool mayHoldNul, OriginCollector& origins) {
  bool tearWanted = !origins.programDecided();
  std::string_view tear, origin;
  bool tearEndedByCr = false, originEndedByCr = false;
  bool originFound = false, tearFound = false;
  std::size_t end = text.size();
  bool endedByCr = false;
  for (;;) {
    const void* cr = end == 0 ? nullptr : memrchr(text.data(), '\r', end);
    std::size_t start =
        cr == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) + 1;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && (line[0] == ' ' || line[0] == '-')) {
      std::string_view piece = firstPiece(line, mayHoldNul);
      if (!originFound && isOriginLine(piece)) {
        originFound = true;
        origin = line;
        originEndedByCr = endedByCr;
      } else if (tearWanted && !tearFound && isTearLine(piece)) {
        tearFound = true;
        tear = line;
        tearEndedByCr = endedByCr;
      }
      if (originFound && (tearFound || !tearWanted)) break;
    }
    if (cr == nullptr) break;
    end = start - 1;
    endedByCr = true;
  }
  if (tearFound) takeLine(tear, tearEndedByCr, mayHoldNul, origins);
  if (originFound) takeLine(origin, originEndedByCr, mayHoldNul, origins);
}

}  // namespace

void takeTextOrigins(std::string_view text, bool endsText, bool wholeText, bool mayHoldNul,
                     OriginCollector& origins) {
  if (!wholeText || !endsText) {
    takeEveryLine(text, endsText, mayHoldNul, origins);
    return;
  }
  // Of the lines that matter, the kludges decide by the first of each and
  // the tear and Origin lines by the last; an Origin line the collector
  // gathers ends at whatever line comes next, so that the order in which
  // the three kinds come does not matter.
  takeKludges(text, mayHoldNul, origins);
  takeLastLines(text, mayHoldNul, origins);
}

}  // namespace arvelt

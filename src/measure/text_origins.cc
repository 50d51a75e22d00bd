#include "measure/text_origins.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "measure/line_measure.h"

namespace arvelt {

namespace {

// Where the last CR before |end| stands, or npos: sixteen bytes a step
// where SSE2 runs, as the lines looked at stand at the text's end and are
// short.
std::size_t lastCrBefore(const char* text, std::size_t end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end >= 16; end -= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + end - 16));
    unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    if (crs != 0) return end - 16 + static_cast<std::size_t>(31 - std::countl_zero(crs));
  }
#endif
  while (end > 0) {
    if (text[--end] == '\r') return end;
  }
  return std::string_view::npos;
}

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

// An Origin line of a whole text: in one step where it holds no NUL, as
// its pieces are then the line itself.
void takeOriginLine(std::string_view line, bool endedByCr, bool mayHoldNul,
                    OriginCollector& origins) {
  if (!mayHoldNul || std::memchr(line.data(), 0, line.size()) == nullptr) {
    origins.takeOriginLine(line);
  } else {
    takeLine(line, endedByCr, mayHoldNul, origins);
  }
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

// The last Origin line of a whole text, where the tear line does not
// decide: the '*' of its beginning sought from the text's end, as few
// other lines near the end hold one.
void takeLastOriginLine(std::string_view text, bool mayHoldNul, OriginCollector& origins) {
  // The '*'s from the second byte up to |searched| are still to be looked at.
  std::size_t searched = text.size();
  while (searched > 1) {
    const void* star = memrchr(text.data() + 1, '*', searched - 1);
    if (star == nullptr) return;
    std::size_t start = static_cast<std::size_t>(static_cast<const char*>(star) - text.data()) - 1;
    searched = start + 1;
    if (text[start] != ' ' || (start > 0 && text[start - 1] != '\r')) continue;
    std::size_t end = lineEnd(text, start);
    std::string_view line = text.substr(start, end - start);
    if (!isOriginLine(line)) continue;
    takeOriginLine(line, end < text.size(), mayHoldNul, origins);
    return;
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
    std::size_t cr = lastCrBefore(text.data(), end);
    std::size_t start = cr == std::string_view::npos ? 0 : cr + 1;
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && (line[0] == ' ' || line[0] == '-')) {
      // The line as it lies: a NUL cuts its first piece behind the
      // beginning of an Origin line, which holds none. A tear line is
      // looked at as its first piece where the line begins as one.
      if (!originFound && isOriginLine(line)) {
        originFound = true;
        origin = line;
        originEndedByCr = endedByCr;
      } else if (tearWanted && !tearFound && line.substr(0, 3) == "---" &&
                 isTearLine(firstPiece(line, mayHoldNul))) {
        tearFound = true;
        tear = line;
        tearEndedByCr = endedByCr;
      }
      if (originFound && (tearFound || !tearWanted)) break;
    }
    if (cr == std::string_view::npos) break;
    end = cr;
    endedByCr = true;
  }
  if (tearFound) takeLine(tear, tearEndedByCr, mayHoldNul, origins);
  if (originFound) takeOriginLine(origin, originEndedByCr, mayHoldNul, origins);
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
  if (origins.programDecided()) {
    takeLastOriginLine(text, mayHoldNul, origins);
  } else {
    takeLastLines(text, mayHoldNul, origins);
  }
}

}  // namespace arvelt

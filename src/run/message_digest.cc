#include "run/message_digest.h"

#include <cstring>
#include <string>

#include "run/classify.h"
#include "run/reply_prefix.h"
#include "run/statistics.h"

namespace arvelt {

namespace {

// The longest piece of a line the statistics take at a time.
constexpr int LINE_SIZE = 80;

// Whether the first '>' of a line stands within its first seven
// characters, which is all that needs a look.
bool isQuoteLine(std::string_view line) {
  std::size_t look = line.size() < 7 ? line.size() : 7;
  bool quote = false;
  for (std::size_t i = 0; i < look; ++i) quote |= line[i] == '>';
  return quote;
}

// Counts every occurrence of |wanted| in |line|, overlapping ones too:
// each search starts one character after the last hit began.
uint32_t countHits(std::string_view line, const std::string& wanted) {
  uint32_t hits = 0;
  for (std::size_t hit = line.find(wanted); hit != std::string_view::npos;
       hit = line.find(wanted, hit + 1)) {
    ++hits;
  }
  return hits;
}

// measureTextLine, inline: it runs for every line of every counted author.
inline void measureLine(std::string_view line, const RunSettings& settings, TextMeasure& measure) {
  if (!line.empty() && line[0] == '\x01') return;
  if (line.starts_with("SEEN-BY:")) return;
  uint32_t length = static_cast<uint32_t>(line.size());
  if (isQuoteLine(line)) {
    measure.quotedBytes += length;
  } else {
    measure.writtenBytes += length;
  }
  if (settings.countText) measure.countHits += countHits(line, *settings.countText);
}

TextMeasure measureText(MessageBase& base, const RunSettings& settings) {
  TextMeasure measure;
  bool mayHoldNul = base.textPiecesMayHoldNul();
  std::string_view piece;
  while (base.nextTextPiece(piece, LINE_SIZE)) {
    measure.bytesRead += static_cast<int64_t>(piece.size()) + 1;
    // A NUL stored in the text (JAM keeps them) ends the line as text.
    if (mayHoldNul) piece = piece.substr(0, base.lastPieceTextLength());
    measureLine(piece, settings, measure);
  }
  return measure;
}

}  // namespace

void measureTextLine(std::string_view line, const RunSettings& settings, TextMeasure& measure) {
  measureLine(line, settings, measure);
}

void digestMessage(MessageDigest& digest, MessageBase& base, char baseType,
                   const RunSettings& settings) {
  MessageInfo& info = digest.info;
  stripReplyPrefix(info.subject);
  // What stripping left behind the subject's end is cleared, so that the
  // subject is one the record lookup compares whole (its fields are
  // NUL-padded where the base filled them).
  std::size_t subjectLength = strnlen(info.subject, SUBJECT_LENGTH);
  std::memset(info.subject + subjectLength, 0, SUBJECT_LENGTH + 1 - subjectLength);
  digest.mask = classifyMessage(info, settings);
  digest.toHash = digest.mask & STAT_TO ? listingHash(info.toName, NAME_LENGTH) : 0;
  digest.fromHash = digest.mask & STAT_FROM ? listingHash(info.fromName, NAME_LENGTH) : 0;
  digest.subjectHash = digest.mask & STAT_SUBJECT ? listingHash(info.subject, SUBJECT_LENGTH) : 0;
  digest.dayHash = digest.mask & STAT_TIME ? dayHash(info.writtenTime) : 0;
  digest.text = TextMeasure();
  if ((digest.mask & STAT_FROM) && baseType != 'S') digest.text = measureText(base, settings);
}

}  // namespace arvelt

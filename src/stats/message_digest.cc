#include "stats/message_digest.h"

#include <string>

#include "stats/classify.h"
#include "stats/line_measure.h"
#include "stats/reply_prefix.h"
#include "stats/statistics.h"
#include "stats/text_blocks.h"

namespace arvelt {

namespace {

TextMeasure measureText(MessageBase& base, const RunSettings& settings) {
  TextMeasure measure;
  bool mayHoldNul = base.textPiecesMayHoldNul();
  std::string_view piece;
  // Kludges are passed over, each piece read with its line end.
  MessageBase::Kludges kludges = base.skipKludges(LINE_SIZE);
  measure.bytesRead += kludges.pieceBytes + kludges.pieces;
  for (;;) {
    // Where the reader's buffer holds plain lines, they are measured where
    // they lie, all of them in one go; the rest comes piece by piece.
    BufferedText text = base.bufferedText();
    if (text.length > 0) {
      bool ended = false;
      int64_t taken = measureTextBlocks(text, settings, measure, ended);
      base.skipBufferedText(taken);
      if (ended) return measure;
      if (taken == text.length) continue;
    }
    if (!base.nextTextPiece(piece, LINE_SIZE)) return measure;
    measure.bytesRead += static_cast<int64_t>(piece.size()) + 1;
    // A NUL stored in the text (JAM keeps them) ends the line as text.
    if (mayHoldNul) piece = piece.substr(0, base.lastPieceTextLength());
    measureLine(piece, settings, measure);
  }
}

}  // namespace

TextMeasure measureMessageText(MessageBase& base, const RunSettings& settings) {
  return measureText(base, settings);
}

void measureTextLine(std::string_view line, const RunSettings& settings, TextMeasure& measure) {
  measureLine(line, settings, measure);
}

void digestMessage(MessageDigest& digest, MessageBase& base, char baseType,
                   const RunSettings& settings) {
  MessageInfo& info = digest.info;
  stripReplyPrefix(info.subject);
  digest.mask = classifyMessage(info, settings);
  digest.toHash = digest.mask & STAT_TO ? listingHash(info.toName) : 0;
  digest.fromHash = digest.mask & STAT_FROM ? listingHash(info.fromName) : 0;
  digest.subjectHash = digest.mask & STAT_SUBJECT ? listingHash(info.subject) : 0;
  digest.dayHash = digest.mask & STAT_TIME ? dayHash(info.writtenTime) : 0;
  digest.text = TextMeasure();
  if ((digest.mask & STAT_FROM) && baseType != 'S') digest.text = measureText(base, settings);
}

}  // namespace arvelt

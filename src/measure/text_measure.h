#ifndef ARVELT_MEASURE_TEXT_MEASURE_H_
#define ARVELT_MEASURE_TEXT_MEASURE_H_

// The measure of a message's text: bytes written and bytes quoted, with
// kludge and "SEEN-BY:" lines passed over, and the hits of the count
// string. The statistics measure a counted author's text with it, and the
// stat data file's writer the text size it stores.

#include <cstdint>
#include <optional>
#include <string_view>

#include "bases/message_base.h"

namespace arvelt {

// The count string whose occurrences are counted; none when not given.
using CountText = std::optional<std::string_view>;

// The measure of one author's text.
struct TextMeasure {
  // 32-bit and wrapping, as the user's counters are: added up in any
  // grouping they give the same figures.
  uint32_t writtenBytes = 0;
  uint32_t quotedBytes = 0;
  uint32_t countHits = 0;
  // Each piece read counted with one byte more for its line end: what was
  // read, not what was measured, bounds a walk's work.
  int64_t bytesRead = 0;
};

// Measures the text of |base|'s current message from where it stands to
// its end, in pieces of at most 80 characters. Where the base's origins
// are wanted, every piece goes to its origin collector too, kludges
// included (they are not passed over in one go then).
TextMeasure measureMessageText(MessageBase& base, const CountText& countText);

// Measures one text line, the characters before its terminator: skips
// kludge and "SEEN-BY:" lines, adds the length to the quoted or the
// written bytes, and counts every (overlapping) occurrence of the count
// string.
void measureTextLine(std::string_view line, const CountText& countText, TextMeasure& measure);

}  // namespace arvelt

#endif  // ARVELT_MEASURE_TEXT_MEASURE_H_

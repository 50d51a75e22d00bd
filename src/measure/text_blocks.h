#ifndef ARVELT_MEASURE_TEXT_BLOCKS_H_
#define ARVELT_MEASURE_TEXT_BLOCKS_H_

// The measure of a text where it lies in a reader's buffer, 64 bytes at a
// time. Each block gives a mask of its line ends, a mask of its rare bytes
// (^A and 'S', which matter at a line's start: kludges, SEEN-BY; '>', which
// makes a line quoted within its first seven bytes) and whether it holds a
// NUL. A usual block, whose lines that end in it are shorter than a piece,
// hold no NUL and no rare byte in their first seven bytes, adds them to the
// written bytes at once: the bytes from the line it began with to its last
// line end, less one for each line end. Only the other blocks measure their
// lines one by one (measure/line_measure.h), so that the branches a text
// costs, and those the processor guesses wrong, hardly grow with its lines.

#include <cstdint>

#include "bases/message_base.h"
#include "measure/text_measure.h"

namespace arvelt {

// Whether this build and processor run the block measure: it needs AVX2,
// chosen when the program starts. Elsewhere the text measure goes line by
// line: the same masks made sixteen bytes at a time with SSE2 alone would
// cost more than the lines they spare.
bool blockMeasureRuns();

// Measures the whole lines of |text| and, where the text ends in it, the
// rest, as nextTextPiece would give their pieces, adding to |measure|.
// Returns the bytes taken: up to the start of a line the buffer cuts, or
// to the text's end, where |ended| is set. Where the block measure does
// not run, nothing is taken.
int64_t measureTextBlocks(const BufferedText& text, const CountText& countText,
                          TextMeasure& measure, bool& ended);

}  // namespace arvelt

#endif  // ARVELT_MEASURE_TEXT_BLOCKS_H_

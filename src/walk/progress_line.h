#ifndef ARVELT_WALK_PROGRESS_LINE_H_
#define ARVELT_WALK_PROGRESS_LINE_H_

// The walk's progress line: "\rMsg %ld  dd.mm.yy hh:mm " and the verdict,
// with "Count: N " for the line of every seventh message when a count
// string is set. Written for every seventh message of areas of hundreds
// of thousands, so it is put together by hand, byte for byte what printf
// makes of the same formats.

#include <cstdint>
#include <ctime>
#include <string_view>

namespace arvelt {

// Room for the longest line formatProgressLine makes.
constexpr int PROGRESS_LINE_SIZE = 128;

// The line of message |number| written at |written|, with the count hits
// when |countHits| is set, "Processing " or (|mask| 0) "Skipping  ".
// The text lies in |buffer| (PROGRESS_LINE_SIZE bytes).
std::string_view formatProgressLine(char* buffer, long number, const std::tm& written,
                                    const uint32_t* countHits, uint8_t mask);

// Puts the line on the console, where it overwrites the last one; the plain
// console leaves it out.
void printProgress(long number, const std::tm& written, const uint32_t* countHits, uint8_t mask);

// Puts the walk's last line on the console, in either form.
void printFinalProgress(long number, const std::tm& written, uint8_t mask);

}  // namespace arvelt

#endif  // ARVELT_WALK_PROGRESS_LINE_H_

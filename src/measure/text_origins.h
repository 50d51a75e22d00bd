#ifndef ARVELT_MEASURE_TEXT_ORIGINS_H_
#define ARVELT_MEASURE_TEXT_ORIGINS_H_

// The lines of a buffered text handed to a message's origin collector,
// where the block measure has measured them without looking at them one
// by one. A text that lies whole in the buffer hands over only the lines
// that can still change what the collector finds, looked for from the
// text's end, where the Origin and tear lines stand.

#include <string_view>

#include "common/message_origin.h"

namespace arvelt {

// Hands |origins| the lines of |text| as the line measure gives their
// pieces (a piece cut at its first NUL where |mayHoldNul|): lines ended by
// a CR, and where |endsText| the rest, the text's last line. Where
// |wholeText|, |text| is all of the message's text and nothing of it has
// gone to |origins| yet (the kludges kept apart from it may have): then
// only the kludges that can still decide, the last tear line where no PID
// decides the program, and the last Origin line go to it, which leaves it
// finding what all the lines would have.
void takeTextOrigins(std::string_view text, bool endsText, bool wholeText, bool mayHoldNul,
                     OriginCollector& origins);

}  // namespace arvelt

#endif  // ARVELT_MEASURE_TEXT_ORIGINS_H_

#ifndef ARVELT_REPORT_PRINTABLE_TEXT_H_
#define ARVELT_REPORT_PRINTABLE_TEXT_H_

// Names, subjects and command-line texts as the report prints them: a base
// or a command line may carry control bytes, and the report must never pass
// on anything a terminal could take for an escape sequence.

#include <string>
#include <string_view>

namespace arvelt {

// A copy of |text| with every byte below 0x20 and the byte 0x7F replaced
// by '?'. Same length, so widths and precisions work on it as on |text|.
std::string printableText(std::string_view text);

}  // namespace arvelt

#endif  // ARVELT_REPORT_PRINTABLE_TEXT_H_

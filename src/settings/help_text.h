#ifndef ARVELT_SETTINGS_HELP_TEXT_H_
#define ARVELT_SETTINGS_HELP_TEXT_H_

// What --help and --version print on standard output: every base word,
// keyword and option in short (doc/Q7731.CFG has them at length), and the
// program's name and version.

#include "common/text_sink.h"

namespace arvelt {

// The help of the running program's flavour.
void printHelp(TextSink& out);

// "arvelt2 0.12a\n": the program's file name and its version.
void printVersion(TextSink& out);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_HELP_TEXT_H_

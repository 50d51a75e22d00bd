#ifndef ARVELT_RUN_RUN_DRIVER_H_
#define ARVELT_RUN_RUN_DRIVER_H_

// One run: open the chosen area, walk its messages with a progress line,
// count them, sort the results and print the report.

#include <memory>
#include <string>

#include "bases/message_base.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"

namespace arvelt {

// The reader for base type letter M, J, Q, O or S; nullptr for any other.
std::unique_ptr<MessageBase> createBase(const BaseSelection& selection);

// Runs the statistics over the selected area and prints the report, or
// "Can't open area!" or "Aborted.." on the console.
void runStatistics(const BaseSelection& selection, const RunSettings& settings);

}  // namespace arvelt

#endif  // ARVELT_RUN_RUN_DRIVER_H_

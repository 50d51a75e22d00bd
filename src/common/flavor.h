#ifndef ARVELT_COMMON_FLAVOR_H_
#define ARVELT_COMMON_FLAVOR_H_

// What differs between the three programs built from these sources: the
// name in the banner and the closing line, and the width of the weekday and
// hour counters. Each program's main picks one flavour.

namespace arvelt {

struct ProgramFlavor {
  const char* programName;  // "ARVELT/2", "ARVELT/386" or "ARVELT"
  const char* commandName;  // the program's file: "arvelt2", "arvelt386", "arvelt"
  bool shortTimeCounters;   // weekday and hour counters wrap at 16 bits
};

constexpr ProgramFlavor FLAVOR_ARVELT2{"ARVELT/2", "arvelt2", false};
constexpr ProgramFlavor FLAVOR_ARVELT386{"ARVELT/386", "arvelt386", false};
constexpr ProgramFlavor FLAVOR_ARVELT{"ARVELT", "arvelt", true};

// The flavour of the running program; FLAVOR_ARVELT2 until main sets it.
const ProgramFlavor& programFlavor();
void setProgramFlavor(const ProgramFlavor& flavor);

}  // namespace arvelt

#endif  // ARVELT_COMMON_FLAVOR_H_

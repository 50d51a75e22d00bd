#include "run/reply_prefix.h"

#include <cstring>

#include "run/statistics.h"

namespace arvelt {

void stripReplyPrefix(char* subject) {
  // compareNoCasePrefix stops at the subject's end, so a subject shorter
  // than the prefix never matches.
  if (compareNoCasePrefix(subject, "RE:", 3) != 0) return;
  const char* rest = subject + 3;
  while (*rest == ' ') ++rest;
  std::memmove(subject, rest, std::strlen(rest) + 1);
}

}  // namespace arvelt

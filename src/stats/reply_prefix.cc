#include "stats/reply_prefix.h"

#include <cstring>

#include "stats/statistics.h"

namespace arvelt {

void stripReplyPrefix(char* subject) {
  // compareNoCasePrefix stops at the subject's end, so a subject shorter
  // than the prefix never matches.
  if (compareNoCasePrefix(subject, "RE:", 3) != 0) return;
  const char* rest = subject + 3;
  while (*rest == ' ') ++rest;
  std::size_t restLength = std::strlen(rest);
  std::size_t removed = static_cast<std::size_t>(rest - subject);
  std::memmove(subject, rest, restLength + 1);
  // The bytes the subject no longer reaches are cleared, so that a field
  // NUL-padded before is NUL-padded after (record lookups compare whole
  // fields).
  std::memset(subject + restLength + 1, 0, removed);
}

}  // namespace arvelt

#include "stats/reply_prefix.h"

#include <cstring>

#include "stats/statistics.h"

namespace arvelt {

void stripReplyPrefix(char* subject) {
  // "RE:" in any letter case, told byte by byte inline: every message's
  // subject is looked at, and few are replies. A subject shorter than the
  // prefix ends in a NUL that matches none of the three.
  if ((subject[0] != 'R' && subject[0] != 'r') || (subject[1] != 'E' && subject[1] != 'e') ||
      subject[2] != ':') {
    return;
  }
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

#ifndef ARVELT_STATS_REPLY_PREFIX_H_
#define ARVELT_STATS_REPLY_PREFIX_H_

// Subjects of replies are counted under the subject they answer.

namespace arvelt {

// Removes one leading "RE:" (any letter case) and the blanks after it, in
// place. Tabs and a second prefix stay. The bytes behind the shorter
// subject, up to where it ended before, are set to NUL.
void stripReplyPrefix(char* subject);

}  // namespace arvelt

#endif  // ARVELT_STATS_REPLY_PREFIX_H_

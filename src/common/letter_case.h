#ifndef ARVELT_COMMON_LETTER_CASE_H_
#define ARVELT_COMMON_LETTER_CASE_H_

// Comparison of texts that ignores the case of the ASCII letters only, as
// names, subjects, echo tags, keywords, base words and file names are
// matched everywhere in the program.

#include <cstddef>

namespace arvelt {

// Byte-wise comparison that folds only 'A' to 'Z' to lower case; the first
// differing folded bytes (unsigned) give the result.
int compareNoCase(const char* a, const char* b);
// Compares no more than the first |length| bytes.
int compareNoCasePrefix(const char* a, const char* b, std::size_t length);

}  // namespace arvelt

#endif  // ARVELT_COMMON_LETTER_CASE_H_

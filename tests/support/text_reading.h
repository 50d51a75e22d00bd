#ifndef ARVELT_TESTS_SUPPORT_TEXT_READING_H_
#define ARVELT_TESTS_SUPPORT_TEXT_READING_H_

// Reading the current message's whole text through a reader, as the run
// does, for the reader tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bases/message_base.h"

namespace arvelt::testing {

// Every line of the current message in pieces of at most |size| (up to
// 80) characters; checks that the end, once reached, stays the end.
inline std::vector<std::string> allLines(MessageBase& base, int size = 80) {
  std::vector<std::string> lines;
  char buffer[81];
  for (int guard = 0; guard < 10000 && base.readTextLine(buffer, size) >= 0; ++guard) {
    lines.push_back(buffer);
  }
  EXPECT_STREQ("", buffer);
  EXPECT_LT(base.readTextLine(buffer, size), 0);
  return lines;
}

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_TEXT_READING_H_

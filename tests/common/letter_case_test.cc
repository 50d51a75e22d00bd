// Matching of names, subjects, keywords and file names without letter case.

#include "common/letter_case.h"

#include <gtest/gtest.h>

namespace arvelt {
namespace {

TEST(LetterCaseTest, CompareNoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(0, compareNoCase("Alpha Beta", "ALPHA bETA"));
  EXPECT_NE(0, compareNoCase("\x8E", "\x84"));  // national letters by code
  EXPECT_NE(0, compareNoCase("Name", "Name "));
  EXPECT_LT(compareNoCase("Name", "Names"), 0);
  EXPECT_LT(compareNoCase("_x", "a"), 0);  // '_' 0x5F before 'a' 0x61
  EXPECT_LT(compareNoCase("_x", "A"), 0);
  EXPECT_GT(compareNoCase("\xE0", "z"), 0);  // bytes compare unsigned
  EXPECT_EQ(0, compareNoCasePrefix("Re: x", "RE:", 3));
  EXPECT_NE(0, compareNoCasePrefix("Re", "RE:", 3));
}

}  // namespace
}  // namespace arvelt

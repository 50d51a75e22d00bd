// Filters of a run: period, echo tag and chosen user; and the reply prefix.

#include "stats/classify.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/dates.h"
#include "stats/reply_prefix.h"

namespace arvelt {
namespace {

// Checks which statistics bits classifyMessage grants a message under one filter at a time, then
// what stripReplyPrefix leaves of a subject. The helper clears a record, copies in names and area
// tag with strcpy, so each must fit its field, and dates it 1996. Tests then adjust the settings
// or the time and compare the whole mask, where 0 means the message counts for nothing.
MessageInfo message(const char* from, const char* to, const char* area = "") {
  MessageInfo info;
  info.clear();
  std::strcpy(info.fromName, from);
  std::strcpy(info.toName, to);
  std::strcpy(info.areaTag, area);
  info.writtenTime.tm_year = 96;
  info.writtenTime.tm_mday = 10;
  return info;
}

TEST(ClassifyTest, WithoutFiltersEveryMessageGetsTheMask) {
  RunSettings settings;
  MessageInfo info = message("A", "B");
  EXPECT_EQ(0xFF, classifyMessage(info, settings));
  // 0xFF without 0x08 is 0xF7, so this also pins the bit of STAT_SUBJECT.
  settings.statMask = 0xFF & ~STAT_SUBJECT;
  EXPECT_EQ(0xF7, classifyMessage(info, settings));
}

TEST(ClassifyTest, PeriodBoundsAreInclusive) {
  RunSettings settings;
  settings.periodSet = true;
  settings.periodStart = 820627200;  // 3 Jan 1996 00:00:00
  settings.periodEnd = 820713599;    // 3 Jan 1996 23:59:59
  // The first two cases lie exactly on the bounds, the last two one second outside either.
  struct Case {
    int mday, hour, min, sec;
    uint8_t mask;
  } cases[] = {{3, 0, 0, 0, 0xFF}, {3, 23, 59, 59, 0xFF}, {2, 23, 59, 59, 0}, {4, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    MessageInfo info = message("A", "B");
    info.writtenTime.tm_mon = 0;
    info.writtenTime.tm_mday = c.mday;
    info.writtenTime.tm_hour = c.hour;
    info.writtenTime.tm_min = c.min;
    info.writtenTime.tm_sec = c.sec;
    EXPECT_EQ(c.mask, classifyMessage(info, settings)) << c.mday << " " << c.hour;
  }
  MessageInfo invalid = message("A", "B");
  // With a period set, a year field of 0 leaves the message out.
  invalid.writtenTime.tm_year = 0;
  EXPECT_EQ(0, classifyMessage(invalid, settings));
}

TEST(ClassifyTest, EchoTagIgnoresLetterCaseAndPassesUntaggedMessages) {
  RunSettings settings;
  settings.echoTag = "FIDO.SYSOP";
  MessageInfo tagged = message("A", "B", "fido.sysop");
  MessageInfo other = message("A", "B", "OTHER");
  MessageInfo untagged = message("A", "B");
  EXPECT_EQ(0xFF, classifyMessage(tagged, settings));
  EXPECT_EQ(0, classifyMessage(other, settings));
  EXPECT_EQ(0xFF, classifyMessage(untagged, settings));
}

TEST(ClassifyTest, ChosenUserPicturesTheirCorrespondence) {
  RunSettings settings;
  settings.userName = "Alpha Beta";
  // The sender is matched before the addressee: a message from the user to themself gives STAT_TO
  // and STAT_TIME, not STAT_FROM. A trailing blank makes a different name.
  struct Case {
    const char* from;
    const char* to;
    uint8_t mask;
  } cases[] = {
      {"ALPHA BETA", "Someone", STAT_TO | STAT_TIME},
      {"Alpha Beta", "alpha beta", STAT_TO | STAT_TIME},
      {"Someone", "alpha beta", STAT_FROM},
      {"Someone", "Alpha Beta ", 0},
      {"Someone", "Else", 0},
  };
  for (const Case& c : cases) {
    MessageInfo info = message(c.from, c.to);
    EXPECT_EQ(c.mask, classifyMessage(info, settings)) << c.from << " -> " << c.to;
  }
}

TEST(ReplyPrefixTest, StripsOnePrefixAndTheBlanksAfterIt) {
  // The colon must directly follow the two letters, and a tab is no blank. Bytes D2 C5 are "RE"
  // with the top bit set and must not match.
  struct Case {
    const char* subject;
    const char* stripped;
  } cases[] = {
      {"RE: Hello", "Hello"},
      {"Re:   Hello", "Hello"},
      {"rE:Hello", "Hello"},
      {"re: ", ""},
      {"Re: Re: x", "Re: x"},
      {"Re : x", "Re : x"},
      {"Re^2: x", "Re^2: x"},
      {"Re:\tx", "\tx"},
      {"Re", "Re"},
      {"", ""},
      {"R", "R"},
      {"Rx: x", "Rx: x"},
      {"xE: x", "xE: x"},
      {"\xd2\xc5: x", "\xd2\xc5: x"},
  };
  for (const Case& c : cases) {
    // A NUL-padded field stays NUL-padded.
    char subject[73] = {};
    std::strcpy(subject, c.subject);
    stripReplyPrefix(subject);
    EXPECT_STREQ(c.stripped, subject) << c.subject;
    // Comparing all 73 bytes catches leftovers behind the NUL: moving "Hello" to the front of "RE:
    // Hello" without clearing would leave "llo" at offsets 6 to 8.
    char padded[73] = {};
    std::strcpy(padded, c.stripped);
    EXPECT_EQ(0, std::memcmp(padded, subject, sizeof(subject))) << c.subject;
  }
}

}  // namespace
}  // namespace arvelt

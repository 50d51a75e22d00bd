// The Utf8 keyword: its echo and error lines, the code page it stores, and
// the conversion it switches on for the report and the console at once.

#include <gtest/gtest.h>

#include <string>

#include "common/text_sink.h"
#include "console/console.h"
#include "settings/console_capture.h"
#include "settings/run_settings.h"

namespace arvelt {
namespace {

class Utf8KeywordTest : public ::testing::Test {
 protected:
  Utf8KeywordTest() { setReportSink(&report_); }
  ~Utf8KeywordTest() override { setReportSink(nullptr); }

  // Applies |token| and returns its echo line.
  std::string apply(const char* token) {
    applyKeyword(settings_, token);
    return console_.take();
  }

  RunSettings settings_;
  ConsoleCapture console_;
  std::string reportText_;
  TextSink report_{&reportText_};
};

TEST_F(Utf8KeywordTest, EchoesAndCodePages) {
  EXPECT_EQ(0, settings_.utf8Codepage);
  struct Case {
    const char* token;
    const char* echo;
    int codepage;
  } cases[] = {
      {"Utf8", "Utf8: On\n", 437},
      {"Utf8-", "Utf8: Off\n", 0},
      {"utf8+", "Utf8: On\n", 437},
      {"UTF8:866", "Utf8: On Codepage: 866\n", 866},
      {"Utf8:437", "Utf8: On Codepage: 437\n", 437},
      {"Utf8-:866", "Utf8: Off\n", 0},
      // Trailing text is ignored as after the report switches.
      {"Utf8x", "Utf8: On\n", 437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(c.echo, apply(c.token));
    EXPECT_EQ(c.codepage, settings_.utf8Codepage);
    EXPECT_EQ(c.codepage, reportSink().codepage());
    EXPECT_EQ(c.codepage, consoleSink().codepage());
  }
}

TEST_F(Utf8KeywordTest, OtherCodePagesAreErrorsAndChangeNothing) {
  apply("Utf8:866");
  for (const char* token : {"Utf8:850", "Utf8:", "Utf8:x", "Utf8:8660", "Utf8: 866", "Utf8:+866"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(std::string("Error: ") + token + "\n", apply(token));
    EXPECT_EQ(866, settings_.utf8Codepage);
    EXPECT_EQ(866, reportSink().codepage());
    EXPECT_EQ(866, consoleSink().codepage());
  }
}

// "Utf8" is taken before the one-letter options; a user name that begins
// with it is written with the option letter in front.
TEST_F(Utf8KeywordTest, NeverReachesTheUserOption) {
  apply("Utf8_Fan");
  EXPECT_FALSE(settings_.userName);
  EXPECT_EQ("User = Utf8 Fan\n", apply("uUtf8_Fan"));
  EXPECT_EQ("User = tf\n", apply("Utf"));
  EXPECT_EQ(437, settings_.utf8Codepage);
}

TEST_F(Utf8KeywordTest, ConvertsWhatIsWrittenFromThenOn) {
  consolePrint("\xF9");
  reportSink().write("\xC4");
  EXPECT_EQ("\xF9", console_.take());
  apply("Utf8");
  consolePrint("\xF9");
  reportSink().write("\xC4");
  EXPECT_EQ("\u2219", console_.take());
  apply("Utf8:866");
  consolePrint("\x8F");
  reportSink().write("\x8F");
  EXPECT_EQ("\u041F", console_.take());
  apply("Utf8-");
  consolePrint("\x8F");
  reportSink().write("\xC4");
  EXPECT_EQ("\x8F", console_.take());
  EXPECT_EQ("\xC4\u2500\u041F\xC4", reportText_);
}

}  // namespace
}  // namespace arvelt

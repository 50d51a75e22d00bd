// The console's bytes: colour and clear sequences, text written as expanded.

#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_sink.h"

namespace arvelt {
namespace {

// Collects what the console functions write in written_, so a test can compare exact bytes;
// TearDown detaches the sink before the fixture that owns it is destroyed.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { setConsoleSink(&sink_); }
  void TearDown() override { setConsoleSink(nullptr); }
  std::string written_;
  // Declared after written_, whose address it holds, so it is built later and destroyed first.
  TextSink sink_{&written_};
};

TEST_F(ConsoleTest, ColourSequences) {
  // Of these colours only 14 and 11 have their own codes; 0, 7 and 15 share 37.
  struct Case {
    uint16_t color;
    const char* bytes;
  } cases[] = {{14, "\033[0;40;33m"},
               {11, "\033[0;40;36m"},
               {0, "\033[0;40;37m"},
               {7, "\033[0;40;37m"},
               {15, "\033[0;40;37m"}};
  for (const Case& c : cases) {
    written_.clear();
    consoleSetColor(c.color);
    EXPECT_EQ(c.bytes, written_) << c.color;
  }
  written_.clear();
  consoleSetColor(14);
  EXPECT_EQ(10u, written_.size());
}

TEST_F(ConsoleTest, ClearScreenIsFourBytes) {
  consoleClearScreen();
  EXPECT_EQ("\033[2J", written_);
}

TEST_F(ConsoleTest, ExpansionIsWrittenAsItIsAndWhole) {
  // The argument's percent signs must not be expanded a second time; the result counts the 8 bytes
  // written.
  EXPECT_EQ(8, consolePrint("%s", "100% %d\n"));
  EXPECT_EQ("100% %d\n", written_);
  written_.clear();
  // Long enough that a fixed 256-byte buffer would cut the line.
  std::string longPath(300, 'p');
  consolePrint("Area: %s\n", longPath.c_str());
  EXPECT_EQ("Area: " + longPath + "\n", written_);
}

TEST(TextSinkTest, ConvertsCodePagesToUtf8) {
  std::string out;
  TextSink sink(&out);
  sink.setCodepage(437);
  sink.write("\xDA\xC4\xBF \xF9 ok");
  EXPECT_EQ("\u250C\u2500\u2510 \u2219 ok", out);
  out.clear();
  // Switching the code page on the same sink affects the writes that follow.
  sink.setCodepage(866);
  sink.write("\x8F\xE0\xA8");
  EXPECT_EQ("\u041F\u0440\u0438", out);
}

}  // namespace
}  // namespace arvelt

// The console's bytes: colour and clear sequences, text written as expanded.

#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_sink.h"

namespace arvelt {
namespace {

// Compares, byte for byte, what the console functions write, by pointing the console's sink at a
// string. Sink, form and voice are set through free functions and outlive a test, so the fixture
// installs its sink before each test and afterwards sets the terminal form and full voice that the
// other tests start from. Choosing the form and converting code pages need no console sink, so
// those tests do without the fixture.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { setConsoleSink(&sink_); }
  void TearDown() override {
    // The sink dies with the fixture, so the console must drop its pointer here.
    setConsoleSink(nullptr);
    setConsoleForm(ConsoleForm::kTerminal);
    setConsoleVoice(ConsoleVoice::kAll);
  }
  std::string written_;
  // Declared after written_, so it is destroyed before the string it points to.
  TextSink sink_{&written_};
};

TEST_F(ConsoleTest, ColourSequences) {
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
  // One escape byte, "[", the seven characters of "0;40;33" and "m" make ten.
  EXPECT_EQ(10u, written_.size());
}

TEST_F(ConsoleTest, ClearScreenIsFourBytes) {
  consoleClearScreen();
  EXPECT_EQ("\033[2J", written_);
}

TEST_F(ConsoleTest, ExpansionIsWrittenAsItIsAndWhole) {
  // The expanded text holds percent signs itself; formatting it a second time would read "%d" as a
  // conversion. The result counts the 8 bytes written.
  EXPECT_EQ(8, consolePrint("%s", "100% %d\n"));
  EXPECT_EQ("100% %d\n", written_);
  written_.clear();
  std::string longPath(300, 'p');
  consolePrint("Area: %s\n", longPath.c_str());
  EXPECT_EQ("Area: " + longPath + "\n", written_);
}

TEST(ConsoleFormTest, TerminalOnlyWhereColoursAreWanted) {
  constexpr ConsoleForm T = ConsoleForm::kTerminal;
  constexpr ConsoleForm P = ConsoleForm::kPlain;
  // An empty NO_COLOR counts as unset, and TERM must be exactly "dumb". CLICOLOR_FORCE outranks
  // both and a missing terminal, unless it is empty or "0".
  struct Case {
    bool onTerminal;
    const char* noColor;
    const char* term;
    const char* force;
    ConsoleForm form;
  } cases[] = {
      {true, nullptr, "xterm", nullptr, T},    {true, nullptr, nullptr, nullptr, T},
      {false, nullptr, "xterm", nullptr, P},   {true, "1", "xterm", nullptr, P},
      {true, "", "xterm", nullptr, T},         {true, nullptr, "dumb", nullptr, P},
      {true, nullptr, "dumb-ish", nullptr, T}, {false, "1", "dumb", "1", T},
      {false, nullptr, nullptr, "yes", T},     {false, nullptr, nullptr, "0", P},
      {false, nullptr, nullptr, "", P},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.onTerminal << " NO_COLOR=" << (c.noColor ? c.noColor : "-") << " TERM="
                 << (c.term ? c.term : "-") << " CLICOLOR_FORCE=" << (c.force ? c.force : "-"));
    EXPECT_EQ(c.form, consoleFormFor(c.onTerminal, c.noColor, c.term, c.force));
  }
}

TEST_F(ConsoleTest, PlainFormLeavesOutSequencesAndAllButTheLastProgress) {
  setConsoleForm(ConsoleForm::kPlain);
  consoleClearScreen();
  consoleSetColor(14);
  consolePrint("Area: %s\n", "a\033[31mb");
  EXPECT_FALSE(consoleShowsProgress());
  consoleProgress("\rMsg 7  01.03.24 00:00 Processing ");
  // Only this update appears, without its "\r"; the line feed opening the next print ends its
  // line.
  consoleFinalProgress("\rMsg 9  01.03.24 00:00 Processing ");
  consolePrint("\nSorting users...\n");
  EXPECT_EQ("Area: a\033[31mb\nMsg 9  01.03.24 00:00 Processing \nSorting users...\n", written_);
}

TEST_F(ConsoleTest, ErrorsOnlyOrNothing) {
  setConsoleVoice(ConsoleVoice::kErrorsOnly);
  consoleClearScreen();
  consoleSetColor(14);
  consolePrint("Area: x\n");
  consoleProgress("\rMsg 7 ");
  consoleFinalProgress("\rMsg 9 ");
  consoleError("Can't open area!\n");
  EXPECT_EQ("Can't open area!\n", written_);
  written_.clear();
  setConsoleVoice(ConsoleVoice::kNothing);
  consoleError("Error: m13\n");
  consolePrint("Top = 1\n");
  EXPECT_EQ("", written_);
}

TEST(TextSinkTest, ConvertsCodePagesToUtf8) {
  std::string out;
  TextSink sink(&out);
  sink.setCodepage(437);
  sink.write("\xDA\xC4\xBF \xF9 ok");
  EXPECT_EQ("\u250C\u2500\u2510 \u2219 ok", out);
  out.clear();
  sink.setCodepage(866);
  sink.write("\x8F\xE0\xA8");
  EXPECT_EQ("\u041F\u0440\u0438", out);
}

}  // namespace
}  // namespace arvelt

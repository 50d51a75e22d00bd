// The console by where it goes: plain into a file or a job's log, the
// terminal form under CLICOLOR_FORCE=1, nothing but the errors with Quiet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jam_writer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// |text| without every occurrence of |piece|.
std::string without(std::string text, const std::string& piece) {
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.erase(at, piece.size());
  }
  return text;
}

// The plain form as the terminal form's bytes give it: the console's own
// sequences left out, and of the progress updates (each from its "\r" to
// the next "\r" or line feed) only the last, without its "\r".
std::string plainFormOf(const std::string& terminal) {
  std::string text = terminal;
  for (const char* sequence :
       {"\033[2J", "\033[0;40;33m", "\033[0;40;36m", "\033[0;40;37m", "\033[0m"}) {
    text = without(text, sequence);
  }
  std::size_t last = text.rfind("\rMsg ");
  if (last == std::string::npos) return text;
  std::size_t first = text.find("\rMsg ");
  return text.substr(0, first) + text.substr(last + 1);
}

// Fifty messages, from a directory whose name holds an escape sequence and
// a percent sign: the area line echoes it as it stands in both forms.
class ConsoleFormsTest : public ::testing::Test {
 protected:
  ConsoleFormsTest() {
    std::vector<JamMessage> messages;
    for (int i = 0; i < 50; ++i) {
      messages.push_back({i % 2 ? "Alex Abend" : "Boris Falk", "All", "Modems",
                          1709251200u + 3600u * static_cast<uint32_t>(i), "Hello.\r"});
    }
    writeJamArea(dir_.makeDirectory(AREA_DIRECTORY), "area", jamArea(messages));
  }

  std::vector<std::string> arguments(std::vector<std::string> more = {}) const {
    std::vector<std::string> all = {"jam", std::string(AREA_DIRECTORY) + "/area", "cHello"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }

  static constexpr const char* AREA_DIRECTORY = "red\033[31m%s";
  TempDir dir_;
};

TEST_F(ConsoleFormsTest, PlainIntoAFileTerminalUnderCliColorForce) {
  ProgramRun plain = runProgram("arvelt2", arguments(), dir_.path(), PLAIN_CONSOLE);
  ProgramRun terminal = runProgram("arvelt2", arguments(), dir_.path(), TERMINAL_CONSOLE);
  EXPECT_EQ(0, plain.status);
  EXPECT_EQ(0, terminal.status);
  EXPECT_EQ(terminal.out, plain.out);
  EXPECT_EQ(plainFormOf(terminal.err), plain.err);
  // The one escape byte of the plain form is the one in the path.
  EXPECT_EQ(plain.err.find('\033'), plain.err.rfind('\033'));
  EXPECT_NE(std::string::npos, plain.err.find("Area: JAM red\033[31m%s/area\n"));
  EXPECT_EQ(std::string::npos, plain.err.find('\r'));
  EXPECT_NE(std::string::npos, plain.err.find("\nMsg 50  03.03.24 01:00 Processing \nSorting"))
      << plain.err;
  // The terminal form: clearing and colours, every seventh message, the
  // terminal's colours back at the end.
  EXPECT_EQ(0u, terminal.err.find("\033[2J\033[0;40;33m"));
  EXPECT_NE(std::string::npos, terminal.err.find("\rMsg 49  03.03.24 00:00  Count: 48 "));
  EXPECT_EQ("Done...\n\033[0m", terminal.err.substr(terminal.err.size() - 12));
  // NO_COLOR and TERM=dumb give way to CLICOLOR_FORCE.
  ProgramRun forced = runProgram("arvelt2", arguments(), dir_.path(),
                                 {"CLICOLOR_FORCE=1", "NO_COLOR=1", "TERM=dumb"});
  EXPECT_EQ(terminal.err, forced.err);
}

TEST_F(ConsoleFormsTest, QuietLeavesOnlyTheErrors) {
  ProgramRun loud = runProgram("arvelt2", arguments(), dir_.path());
  dir_.writeFile("quiet.cfg", "SortByName+  ; the default\nQuiet\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {"good run", arguments({"Quiet"}), 0, ""},
      {"from an @-file", arguments({"@quiet.cfg"}), 0, ""},
      {"before the base, in any case", {"QUIET+", "cHello", "jam", "red\033[31m%s/area"}, 0, ""},
      {"the last value holds",
       {"Quiet", "jam", "none", "Quiet-", "Quiet+"},
       2,
       "Can't open area!\n"},
      {"area that cannot be opened", {"Quiet", "jam", "none"}, 2, "Can't open area!\n"},
      {"bad value", {"Quiet", "m13", "jam", "none"}, 1, "Error: m13\n"},
      {"usage text left out", {"Quiet", "/?"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Environment& console : {PLAIN_CONSOLE, TERMINAL_CONSOLE}) {
      ProgramRun run = runProgram("arvelt2", c.arguments, dir_.path(), console);
      EXPECT_EQ(c.status, run.status);
      EXPECT_EQ(c.err, run.err);
      EXPECT_TRUE(c.status != 0 || loud.out == run.out) << "the report changed";
    }
  }
  // Switched off again by its last token, the console is all there.
  ProgramRun off = runProgram("arvelt2", arguments({"Quiet", "Quiet-"}), dir_.path());
  EXPECT_NE(std::string::npos, off.err.find("Quiet: On\nQuiet: Off\n")) << off.err;
  EXPECT_NE(std::string::npos, off.err.find("Done...\n"));
}

}  // namespace
}  // namespace arvelt::testing

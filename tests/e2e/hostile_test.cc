// Names, subjects and settings made of escape sequences and control bytes:
// whatever a base or a command line carries, the report shows such bytes
// only as '?', and nothing of a base reaches the console.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fido_writer.h"
#include "support/hudson_writer.h"
#include "support/jam_writer.h"
#include "support/run_program.h"
#include "support/squish_writer.h"
#include "support/stat_data_writer.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Clears the screen, turns the text red, sets the window title, rings the
// bell, moves the cursor and erases what was there.
const std::string FROM = "\x1b[2J\x1b[31mMallory\x1b[0m";
const std::string TO =
    "\x1b]0;owned\x07"
    "Bob\b\b\x7f";
const std::string SUBJECT =
    "Fake\r\nline\x1b[1A\x1b[2K\tTab\x01\x02\x1b"
    "c";
const std::string TEXT =
    "\x1b[5mBlink\r\x01"
    "KLUDGE \x1b[31m\r > quoted \x1b]2;x\x07\rplain\r";
constexpr uint32_t WRITTEN = 1710498540u;  // 15 Mar 24 10:29:00

// |text| with every byte below 0x20 and 0x7F as '?'.
std::string shown(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

struct HostileArea {
  const char* name;
  std::vector<std::string> arguments;
};

// Two messages in each format, from the hostile sender to the hostile
// addressee and back, under the hostile subject.
std::vector<HostileArea> writeHostileAreas(const TempDir& dir) {
  std::string fido = dir.makeDirectory("fido");
  writeFidoMessage(fido, "1.MSG", {FROM, TO, SUBJECT, "15 Mar 24  10:29:00", TEXT});
  writeFidoMessage(fido, "2.MSG", {TO, FROM, SUBJECT, "15 Mar 24  10:29:00", TEXT});

  std::string hudson = dir.makeDirectory("hudson");
  HudsonMessage first;
  first.from = FROM;
  first.to = TO;
  first.subject = SUBJECT;
  first.text = TEXT;
  HudsonMessage second = first;
  second.from = TO;
  second.to = FROM;
  writeHudsonArea(hudson, hudsonArea({first, second}));

  std::string jam = dir.makeDirectory("jam");
  writeJamArea(jam, "area",
               jamArea({{FROM, TO, SUBJECT, WRITTEN, TEXT}, {TO, FROM, SUBJECT, WRITTEN, TEXT}}));

  std::string squish = dir.makeDirectory("squish");
  std::string control("\x01PID: \x1b[31m\0", 12);
  std::string text = TEXT + std::string(1, '\0');
  writeSquishArea(squish, "area",
                  squishArea({{FROM, TO, SUBJECT, "15 Mar 24  10:29:00", control, text, {}},
                              {TO, FROM, SUBJECT, "15 Mar 24  10:29:00", control, text, {}}}));

  std::string sdf = dir.writeFile(
      "stat.dat",
      statDataFile({{"\x1b[2JTAG", FROM, TO, SUBJECT, WRITTEN, WRITTEN + 60, 100, 0, false},
                    {"\x1b[2JTAG", TO, FROM, SUBJECT, WRITTEN, WRITTEN + 60, 100, 0, false}}));

  return {{"fido", {"fido", fido}},
          {"hudson", {"hudson", "1", hudson}},
          {"jam", {"jam", jam + "/area"}},
          {"squish", {"squish", squish + "/area"}},
          {"sdf", {"sdf", sdf}}};
}

// The report holds no byte below 0x20 but the line feed, and no 0x7F.
void expectNoControlBytes(const std::string& report) {
  for (std::size_t i = 0; i < report.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(report[i]);
    ASSERT_TRUE((c >= 0x20 && c != 0x7F) || c == '\n')
        << "byte " << static_cast<int>(c) << " at " << i << " in:\n"
        << report;
  }
}

// The console's only escape sequences are its own colours, clearing and
// the terminal's colours restored at the end.
void expectOnlyConsoleSequences(const std::string& console) {
  for (std::size_t at = console.find('\x1b'); at != std::string::npos;
       at = console.find('\x1b', at + 1)) {
    std::string rest = console.substr(at + 1, 8);
    EXPECT_TRUE(rest.rfind("[0;40;3", 0) == 0 || rest.rfind("[2J", 0) == 0 ||
                rest.rfind("[0m", 0) == 0)
        << "escape sequence \"" << shown(rest) << "\" on the console";
  }
}

TEST(HostileTest, ControlBytesInNamesAndSubjectsReachTheReportAsQuestionMarks) {
  TempDir dir;
  for (const HostileArea& area : writeHostileAreas(dir)) {
    SCOPED_TRACE(area.name);
    std::vector<std::string> arguments = {"SubjesByName", "SubjesByTotal", "SortByQPercent",
                                          "ByRecTime"};
    arguments.insert(arguments.end(), area.arguments.begin(), area.arguments.end());
    ProgramRun run = runProgram("arvelt2", arguments, dir.path());
    EXPECT_EQ(0, run.status) << run.err;
    ASSERT_NE(std::string::npos, run.out.find("never writes to them.\n")) << run.out;
    expectNoControlBytes(run.out);
    expectOnlyConsoleSequences(run.err);
    // The names (Hudson keeps 35 characters of a name) and the subject are
    // there, their control bytes shown as '?'.
    EXPECT_NE(std::string::npos, run.out.find(shown(FROM.substr(0, 35)))) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(shown(TO))) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(shown(SUBJECT))) << run.out;
  }
}

// A chosen user, a count string and an echo tag typed with control bytes
// are taken as typed, yet the report shows none of those bytes.
TEST(HostileTest, ControlBytesInSettingsNeverReachTheReport) {
  TempDir dir;
  std::vector<HostileArea> areas = writeHostileAreas(dir);
  for (const HostileArea& area : areas) {
    SCOPED_TRACE(area.name);
    std::vector<std::string> arguments = {"u" + FROM, "c\x1b[31m", "EchoTag:\x1b[2JTAG"};
    arguments.insert(arguments.end(), area.arguments.begin(), area.arguments.end());
    ProgramRun run = runProgram("arvelt2", arguments, dir.path());
    EXPECT_EQ(0, run.status) << run.err;
    ASSERT_NE(std::string::npos, run.out.find("never writes to them.\n")) << run.out;
    expectNoControlBytes(run.out);
    // The chosen user was found under the stored spelling.
    EXPECT_NE(std::string::npos, run.out.find(shown(FROM))) << run.out;
  }
}

}  // namespace
}  // namespace arvelt::testing

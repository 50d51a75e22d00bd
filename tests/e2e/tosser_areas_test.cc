// Whole reports over areas that a real tosser wrote from one packet
// (tools/make_tosser_areas.sh): a JAM base with kludges, SEEN-BY and PATH in
// header subfields, and a *.MSG directory with them in the message text.

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/expected_run.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Copies the fixture area |name| of tests/e2e/areas/ into |dir|, so that the
// run names it by a relative path; returns the number of files copied.
int copyArea(const TempDir& dir, const std::string& name) {
  std::string source = sourcePath("tests/e2e/areas/" + name);
  std::string target = dir.makeDirectory(name);
  int copied = 0;
  if (DIR* listing = opendir(source.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string file = entry->d_name;
      if (file == "." || file == "..") continue;
      dir.writeFile(name + "/" + file, readFileBytes(source + "/" + file));
      ++copied;
    }
    closedir(listing);
  }
  return copied;
}

// The console of a run cut around its progress text: everything up to the
// end of the "Area: " line, the message numbers of the progress lines, and
// everything from "\nSorting users..." on.
struct Console {
  bool complete = false;
  std::string before;
  std::vector<std::string> numbers;
  std::string after;
};

Console splitConsole(const std::string& err) {
  Console console;
  std::size_t area = err.find("Area: ");
  if (area == std::string::npos) return console;
  std::size_t start = err.find('\n', area);
  if (start == std::string::npos) return console;
  std::size_t end = err.find("\nSorting users...", start);
  if (end == std::string::npos) return console;
  console.before = err.substr(0, start + 1);
  console.after = err.substr(end);
  std::string progress = err.substr(start + 1, end - start - 1);
  for (std::size_t at = progress.find("\rMsg "); at != std::string::npos;
       at = progress.find("\rMsg ", at + 1)) {
    std::size_t digits = at + 5;
    console.numbers.push_back(progress.substr(digits, progress.find(' ', digits) - digits));
  }
  console.complete = true;
  return console;
}

// As expectRun, for a *.MSG directory: the files come in the order the file
// system lists them, so the progress lines may show other dates and
// "Skipping  " where the expected run had "Processing ". Only the message
// numbers of the progress lines are compared there; the last one is the
// number of messages read.
void expectFidoRun(const std::string& name, const ProgramRun& run) {
  const char* update = std::getenv("ARVELT_UPDATE_EXPECTED");
  if (update != nullptr && std::string(update) == "1") {
    expectRun(name, run);
    return;
  }
  std::string base = sourcePath("tests/e2e/expected/" + name);
  EXPECT_EQ(readFileBytes(base + ".stdout"), run.out) << name << ": standard output";
  EXPECT_EQ(readFileBytes(base + ".status"), std::to_string(run.status) + "\n")
      << name << ": exit status";
  Console expected = splitConsole(readFileBytes(base + ".stderr"));
  Console actual = splitConsole(run.err);
  ASSERT_TRUE(expected.complete) << name << ": expected standard error";
  ASSERT_TRUE(actual.complete) << run.err;
  EXPECT_EQ(expected.before, actual.before) << name << ": standard error before the progress";
  EXPECT_EQ(expected.numbers, actual.numbers) << name << ": progress line numbers";
  EXPECT_EQ(expected.after, actual.after) << name << ": standard error after the progress";
}

struct Settings {
  const char* name;
  std::vector<std::string> arguments;
};

const std::vector<Settings>& settingsToRun() {
  static const std::vector<Settings> settings = {
      {"defaults", {}},
      {"subjects", {"SubjesByName", "SubjesByTotal", "SortByQPercent"}},
      {"user", {"uMaximiliane_Josefine_von_Hohenstein", "SortByQPercent"}},
      {"period", {"m29.12.2024-2.1.2025"}},
  };
  return settings;
}

std::vector<std::string> withBase(const std::string& word, const std::string& path,
                                  const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {word, path};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

TEST(TosserAreasTest, JamAreaReportsExactly) {
  TempDir dir;
  ASSERT_EQ(copyArea(dir, "tosser_jam"), 4);
  for (const Settings& s : settingsToRun()) {
    SCOPED_TRACE(s.name);
    expectRun(std::string("tosser_jam_") + s.name,
              runProgram("arvelt2", withBase("jam", "tosser_jam/tosser", s.arguments), dir.path()));
  }
}

// Crashmail, like most Linux tossers, names a JAM base after its echo tag,
// dots and all: the path fido.sysop names fido.sysop.jhr, .jdt and .jdx.
// The packet of the fixture areas, tossed here into such a base, gives the
// fixture's report.
TEST(TosserAreasTest, JamBaseNamedWithDotsAsCrashmailNamesIt) {
  const char* crashmail = "/usr/bin/crashmail";
  if (access(crashmail, X_OK) != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "crashmail is not installed";
    GTEST_SKIP() << "crashmail is not installed";
  }
  TempDir dir;
  for (const char* sub : {"inbound", "outbound", "temp", "packets", "base"}) dir.makeDirectory(sub);
  const std::string& d = dir.path();
  dir.writeFile("crashmail.prefs", "SYSOP \"Test Sysop\"\nLOGFILE \"" + d +
                                       "/crashmail.log\"\nLOGLEVEL 6\n"
                                       "DUPEFILE \"" +
                                       d +
                                       "/dupes\" 200\nDUPEMODE BAD\nDEFAULTZONE 2\n"
                                       "INBOUND \"" +
                                       d + "/inbound\"\nOUTBOUND \"" + d +
                                       "/outbound\"\n"
                                       "TEMPDIR \"" +
                                       d + "/temp\"\nCREATEPKTDIR \"" + d +
                                       "/temp\"\n"
                                       "PACKETDIR \"" +
                                       d + "/packets\"\nSTATSFILE \"" + d +
                                       "/stats\"\n"
                                       "IMPORTSEENBY\nAKA 2:201/200.0\nDOMAIN \"FidoNet\"\n"
                                       "NODE 2:201/100.0 \"\" \"\" AUTOADD\n"
                                       "NETMAIL \"NETMAIL\" 2:201/200.0 JAM \"" +
                                       d +
                                       "/base/netmail\"\n"
                                       "AREA \"BAD\" 2:201/200.0 JAM \"" +
                                       d +
                                       "/base/bad\"\n"
                                       "AREA \"TOSSER.TEST\" 2:201/200.0 JAM \"" +
                                       d +
                                       "/base/fido.sysop\"\n"
                                       "EXPORT %2:201/100.0\n");
  ProgramRun packet = runCommand({"/usr/bin/python3", sourcePath("tools/make_packet.py"), "--area",
                                  "TOSSER.TEST", d + "/inbound/6a1b0000.pkt"},
                                 d);
  ASSERT_EQ(0, packet.status) << packet.err;
  // JAM keeps the written date as seconds; UTC keeps them equal to the
  // packet's wall-clock date, as the fixture was made.
  ProgramRun toss = runCommand({"/usr/bin/env", "TZ=UTC", crashmail, "SETTINGS",
                                d + "/crashmail.prefs", "TOSSDIR", d + "/inbound", "NOSECURITY"},
                               d);
  ASSERT_EQ(0, toss.status) << toss.out << toss.err;
  ASSERT_NE("", readFileBytes(d + "/base/fido.sysop.jhr")) << toss.out;
  ProgramRun run = runProgram("arvelt2", {"jam", "base/fido.sysop"}, d);
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(readFileBytes(sourcePath("tests/e2e/expected/tosser_jam_defaults.stdout")), run.out);
}

TEST(TosserAreasTest, MsgDirectoryReportsExactly) {
  TempDir dir;
  ASSERT_EQ(copyArea(dir, "tosser_msg"), 30);
  for (const Settings& s : settingsToRun()) {
    SCOPED_TRACE(s.name);
    expectFidoRun(std::string("tosser_msg_") + s.name,
                  runProgram("arvelt2", withBase("fido", "tosser_msg", s.arguments), dir.path()));
  }
}

// The same packet tossed into both formats holds the same messages; the
// tosser moved kludges, SEEN-BY and PATH into JAM subfields but left them in
// the *.MSG text, where they must not count. So every report agrees.
TEST(TosserAreasTest, BothFormatsGiveTheSameReport) {
  TempDir dir;
  ASSERT_EQ(copyArea(dir, "tosser_jam"), 4);
  ASSERT_EQ(copyArea(dir, "tosser_msg"), 30);
  for (const Settings& s : settingsToRun()) {
    SCOPED_TRACE(s.name);
    ProgramRun jam =
        runProgram("arvelt2", withBase("jam", "tosser_jam/tosser", s.arguments), dir.path());
    ProgramRun fido =
        runProgram("arvelt2", withBase("fido", "tosser_msg", s.arguments), dir.path());
    EXPECT_NE(jam.out.find("\xb3 Name "), std::string::npos) << jam.out;
    EXPECT_EQ(jam.out, fido.out);
  }
}

}  // namespace
}  // namespace arvelt::testing

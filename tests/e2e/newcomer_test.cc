// What README.md promises a newcomer: its sample commands run as written,
// the commented @-file Q7731.CFG changes nothing, Utf8 only converts, the
// manual page renders cleanly and the install puts everything in place.

#include <dirent.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/expected_run.h"
#include "settings/banner.h"
#include "settings/command_line.h"
#include "settings/console_capture.h"
#include "settings/run_settings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// Every "./build/arvelt..." command in README.md, in the order it first
// shows them and exactly as written there (README.md says that this test
// runs them). They run from the repository root after the Quick start
// build. A sample run names an area and nothing else; the @-file and Utf8
// tests vary those.
struct ReadmeCommand {
  const char* text;
  bool sampleRun;
};
const ReadmeCommand README_COMMANDS[] = {
    {"./build/arvelt2 fido examples/fido", true},
    {"./build/arvelt2 squish examples/squish/sysop", true},
    {"./build/arvelt2 jam examples/jam/sysop", true},
    {"./build/arvelt2 hudson 1 examples/hudson", true},
    {"./build/arvelt2 sdf examples/sdf/stat.sdf", true},
    {"./build/arvelt2 sdf examples/sdf/stat.sdf EchoTag:ARVELT.SAMPLE.2 ByRecTime", false},
    {"./build/arvelt2 fido examples/fido Utf8", false},
    {"./build/arvelt2 @doc/Q7731.CFG fido examples/fido", false},
    {"./build/arvelt2 fido examples/fido Html", false},
    {"./build/arvelt2 fido examples/fido Json", false},
};

// The README's lines that made the sample areas, with the files each one
// writes; a name ending in '/' stands for every file of that directory.
struct SampleMaker {
  const char* text;
  std::vector<std::string> files;
};
const SampleMaker SAMPLE_MAKERS[] = {
    {"./build/make_area fido examples/fido --messages 40 --seed 7 --users 9 --subjects 6 "
     "--text-bytes 500 --start 2024-03-01 --days 12",
     {"examples/fido/"}},
    {"./build/make_area squish examples/squish/sysop --messages 40 --seed 2",
     {"examples/squish/sysop.sqd", "examples/squish/sysop.sqi"}},
    {"./build/make_area jam examples/jam/sysop --messages 40 --seed 3",
     {"examples/jam/sysop.jhr", "examples/jam/sysop.jdt", "examples/jam/sysop.jdx"}},
    {"./build/make_area hudson examples/hudson --messages 40 --seed 4",
     {"examples/hudson/msghdr.bbs", "examples/hudson/msgidx.bbs", "examples/hudson/msgtxt.bbs"}},
    {"./build/make_area sdf examples/sdf/stat.sdf --messages 40 --seed 5 --areas 2",
     {"examples/sdf/stat.sdf"}},
};

const std::string BUILD_PREFIX = "./build/";

std::vector<std::string> splitBlanks(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

struct Command {
  std::string text;
  std::string program;
  std::vector<std::string> arguments;
};

// The README's commands; only the sample runs when |samplesOnly|.
std::vector<Command> readmeCommands(bool samplesOnly) {
  std::vector<Command> commands;
  for (const ReadmeCommand& listed : README_COMMANDS) {
    if (samplesOnly && !listed.sampleRun) continue;
    std::vector<std::string> words = splitBlanks(listed.text);
    Command command{listed.text, words[0].substr(BUILD_PREFIX.size()), {}};
    command.arguments.assign(words.begin() + 1, words.end());
    commands.push_back(command);
  }
  return commands;
}

// The commands of |program| that README.md shows, each once, in the order
// of first appearance: from "./build/PROGRAM " to the end of the line, to
// a closing backquote or to the redirection of standard output.
std::vector<std::string> commandsInReadme(const std::string& program) {
  std::istringstream readme(readFileBytes(sourcePath("README.md")));
  std::vector<std::string> found;
  std::string line;
  while (std::getline(readme, line)) {
    std::size_t start = line.find(BUILD_PREFIX + program + " ");
    if (start == std::string::npos) continue;
    std::string command = line.substr(start, line.find('`', start) - start);
    command = command.substr(0, command.find(" >"));
    command.erase(command.find_last_not_of(" \t\r") + 1);
    if (std::find(found.begin(), found.end(), command) == found.end()) found.push_back(command);
  }
  return found;
}

// Runs |command| through the shell in |dir|, standard output and standard
// error into files; returns the exit status.
int runShell(const TempDir& dir, const std::string& command, std::string& out, std::string& err) {
  std::string outPath = dir.path() + "/shell.out";
  std::string errPath = dir.path() + "/shell.err";
  int status = std::system(("cd '" + dir.path() + "' && " + command + " >'" + outPath + "' 2>'" +
                            errPath + "' </dev/null")
                               .c_str());
  out = readFileBytes(outPath);
  err = readFileBytes(errPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in |directory|, sorted.
std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool haveCommand(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

bool isValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
    if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// |text| converted from UTF-8 back to |codepage| ("CP437" or "CP866").
std::string fromUtf8(const std::string& text, const char* codepage) {
  iconv_t converter = iconv_open(codepage, "UTF-8");
  EXPECT_NE(reinterpret_cast<iconv_t>(-1), converter);
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out(text.size(), '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  EXPECT_NE(static_cast<std::size_t>(-1), iconv(converter, &in, &inLeft, &outPtr, &outLeft));
  iconv_close(converter);
  out.resize(out.size() - outLeft);
  return out;
}

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}

// The banner, everything up to the two line feeds after colour 7.
std::string bannerOf(const std::string& console) {
  std::string end = "\033[0;40;37m\n\n";
  return console.substr(0, console.find(end) + end.size());
}

TEST(NewcomerTest, ReadmeShowsExactlyTheCommandsThatAreRun) {
  std::vector<std::string> listed;
  for (const ReadmeCommand& c : README_COMMANDS) listed.push_back(c.text);
  EXPECT_EQ(listed, commandsInReadme("arvelt2"));
  std::vector<std::string> makers;
  for (const SampleMaker& m : SAMPLE_MAKERS) makers.push_back(m.text);
  EXPECT_EQ(makers, commandsInReadme("make_area"));
}

// The README's make_area lines, run as written in a scratch directory,
// write exactly the sample areas in examples/.
TEST(NewcomerTest, ReadmeMakeAreaLinesRebuildTheSamples) {
  TempDir dir;
  for (const SampleMaker& m : SAMPLE_MAKERS) {
    SCOPED_TRACE(m.text);
    std::vector<std::string> words = splitBlanks(m.text);
    std::vector<std::string> arguments(words.begin() + 1, words.end());
    EXPECT_EQ(0, runProgram(words[0].substr(BUILD_PREFIX.size()), arguments, dir.path()).status);
    std::vector<std::string> files;
    for (const std::string& name : m.files) {
      if (name.back() != '/') {
        files.push_back(name);
        continue;
      }
      std::vector<std::string> written = filesIn(dir.path() + "/" + name);
      EXPECT_EQ(filesIn(sourcePath(name)), written) << name;
      for (const std::string& file : written) files.push_back(name + file);
    }
    for (const std::string& file : files) {
      std::string sample = readFileBytes(sourcePath(file));
      EXPECT_FALSE(sample.empty()) << file;
      EXPECT_TRUE(sample == readFileBytes(dir.path() + "/" + file)) << file;
    }
  }
}

TEST(NewcomerTest, ReadmeSampleCommandsRunFromTheRepositoryRoot) {
  for (const Command& c : readmeCommands(false)) {
    SCOPED_TRACE(c.text);
    ProgramRun run = runProgram(c.program, c.arguments, sourcePath(""));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(std::string::npos, run.err.find("Can't open area!"));
    EXPECT_EQ(std::string::npos, run.err.find("ignored."));
    EXPECT_NE(std::string::npos, run.err.find("Done...\n"));
    if (c.arguments.back() == "Html") {
      EXPECT_EQ(0u, run.out.find("<!DOCTYPE html>\n"));
      EXPECT_NE(std::string::npos, run.out.find("<dt>Messages</dt><dd>"));
      EXPECT_NE(std::string::npos, run.out.find("<section id=\"sorted-by-name\">"));
      continue;
    }
    if (c.arguments.back() == "Json") {
      // The document itself is checked by the JsonReport test.
      EXPECT_EQ(0u, run.out.find("{\n  \"program\": \"ARVELT/2\""));
      EXPECT_EQ(run.out.size() - 2, run.out.rfind("}\n"));
      continue;
    }
    EXPECT_EQ(0u, run.out.find(" ---- Summary."));
    EXPECT_NE(std::string::npos, run.out.find("\n  Messages: "));
    EXPECT_NE(std::string::npos, run.out.find("\n ---- Sorted by name.\n"));
    std::string notice = NOTICE_TEXT;
    EXPECT_EQ(notice, run.out.substr(run.out.size() - std::min(run.out.size(), notice.size())));
  }
}

// Each piece between the "[...]" marks of the README's first block fenced
// with |fence| stands in |output|, in order, and the last one ends it.
void expectExcerptOf(const std::string& fence, const std::string& output) {
  std::string readme = readFileBytes(sourcePath("README.md"));
  std::size_t start = readme.find(fence);
  ASSERT_NE(std::string::npos, start);
  start += fence.size();
  std::string excerpt = readme.substr(start, readme.find("```\n", start) - start);
  std::size_t at = 0;
  std::size_t pieceStart = 0;
  while (pieceStart < excerpt.size()) {
    std::size_t mark = excerpt.find("[...]\n", pieceStart);
    std::string piece = excerpt.substr(pieceStart, mark - pieceStart);
    SCOPED_TRACE(piece);
    ASSERT_FALSE(piece.empty());
    at = output.find(piece, at);
    ASSERT_NE(std::string::npos, at);
    at += piece.size();
    pieceStart = mark == std::string::npos ? excerpt.size() : mark + 6;
  }
  EXPECT_EQ(output.size(), at) << "the excerpt ends where the output ends";
}

// The report excerpt in the README is real output of the fido sample with
// Utf8, and the JSON excerpt real output of it with Json.
TEST(NewcomerTest, ReadmeReportExcerptIsRealOutput) {
  expectExcerptOf("```text\n",
                  runProgram("arvelt2", {"fido", "examples/fido", "Utf8"}, sourcePath("")).out);
}

TEST(NewcomerTest, ReadmeJsonExcerptIsRealOutput) {
  expectExcerptOf("```json\n",
                  runProgram("arvelt2", {"fido", "examples/fido", "Json"}, sourcePath("")).out);
}

TEST(NewcomerTest, ConfigFileEchoesEveryDefault) {
  expectRun("q7731_cfg", runProgram("arvelt2", {"@doc/Q7731.CFG", "/?"}, sourcePath("")));
}

TEST(NewcomerTest, ConfigFileChangesNoSetting) {
  ConsoleCapture console;
  std::string configFile = "@" + sourcePath("doc/Q7731.CFG");
  const char* argv[] = {"arvelt2", configFile.c_str(), "fido", "examples/fido"};
  RunSettings settings;
  BaseSelection selection;
  ASSERT_TRUE(parseCommandLine(4, argv, settings, selection));
  EXPECT_NE(std::string::npos, console.take().find("Top = -1\n"));
  RunSettings defaults;
  const bool RunSettings::*switches[] = {
      &RunSettings::summary,        &RunSettings::sortByName,   &RunSettings::sortByFrom,
      &RunSettings::sortByTotal,    &RunSettings::sortByTo,     &RunSettings::sortBySize,
      &RunSettings::sortByQPercent, &RunSettings::subjesByName, &RunSettings::subjesByTotal,
      &RunSettings::byDays,         &RunSettings::byWDay,       &RunSettings::byTime,
      &RunSettings::byRecTime,      &RunSettings::periodSet,
  };
  for (const bool RunSettings::*field : switches) EXPECT_EQ(defaults.*field, settings.*field);
  EXPECT_EQ(defaults.reportForm, settings.reportForm);
  const int32_t RunSettings::*tops[] = {
      &RunSettings::topByFrom,    &RunSettings::topByTo,       &RunSettings::topByTotal,
      &RunSettings::topBySize,    &RunSettings::topByQPercent, &RunSettings::topSubjesByTotal,
      &RunSettings::utf8Codepage,
  };
  for (const int32_t RunSettings::*field : tops) EXPECT_EQ(defaults.*field, settings.*field);
  EXPECT_EQ(defaults.statMask, settings.statMask);
  EXPECT_FALSE(settings.userName || settings.echoTag || settings.countText);
  EXPECT_EQ('O', selection.baseType);
  EXPECT_EQ(0, reportSink().codepage());
  EXPECT_EQ(0, consoleSink().codepage());
}

// With the @-file in front, every sample run prints the same report, and
// the same console with the echo of the defaults after the banner.
TEST(NewcomerTest, ConfigFileLeavesEverySampleRunAsItIs) {
  ProgramRun usage = runProgram("arvelt2", {"@doc/Q7731.CFG", "/?"}, sourcePath(""));
  std::string banner = bannerOf(usage.err);
  std::string echo = usage.err.substr(banner.size(), usage.err.find("Usage:") - banner.size());
  ASSERT_NE(std::string::npos, echo.find("Summary: On\n"));
  for (const Command& c : readmeCommands(true)) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> withFile = c.arguments;
    withFile.insert(withFile.begin(), "@doc/Q7731.CFG");
    ProgramRun plain = runProgram(c.program, c.arguments, sourcePath(""));
    ProgramRun configured = runProgram(c.program, withFile, sourcePath(""));
    EXPECT_EQ(plain.status, configured.status);
    EXPECT_EQ(plain.out, configured.out);
    EXPECT_EQ(banner + echo + plain.err.substr(banner.size()), configured.err);
  }
}

// Utf8 converts the banner, the console and the report and nothing else:
// converted back they are the bytes of the same run with Utf8-.
TEST(NewcomerTest, Utf8OutputConvertsBackToTheCodePageBytes) {
  struct Conversion {
    const char* token;
    const char* codepage;
    const char* echo;
  } conversions[] = {
      {"Utf8", "CP437", "Utf8: On\n"},
      {"Utf8:866", "CP866", "Utf8: On Codepage: 866\n"},
  };
  for (const Command& c : readmeCommands(true)) {
    std::vector<std::string> off = c.arguments;
    off.push_back("Utf8-");
    ProgramRun plain = runProgram(c.program, off, sourcePath(""));
    for (const Conversion& conversion : conversions) {
      SCOPED_TRACE(c.text + " " + conversion.token);
      std::vector<std::string> on = c.arguments;
      on.push_back(conversion.token);
      ProgramRun converted = runProgram(c.program, on, sourcePath(""));
      EXPECT_EQ(plain.status, converted.status);
      ASSERT_TRUE(isValidUtf8(converted.out));
      ASSERT_TRUE(isValidUtf8(converted.err));
      EXPECT_NE(plain.out, converted.out);
      // The banner's separator, 0xF9 in both code pages.
      EXPECT_NE(std::string::npos, converted.err.find(" \u2219 "));
      EXPECT_EQ(plain.out, fromUtf8(converted.out, conversion.codepage));
      std::string console = fromUtf8(converted.err, conversion.codepage);
      replaceOnce(console, conversion.echo, "Utf8: Off\n");
      EXPECT_EQ(plain.err, console);
    }
  }
}

TEST(NewcomerTest, ManualPagesRenderWithoutWarnings) {
  if (!haveCommand("man")) GTEST_SKIP() << "man is not installed";
  struct Page {
    const char* file;
    std::vector<const char*> texts;
  };
  const Page pages[] = {
      {"doc/arvelt.1",
       {"ARVELT(1)", "arvelt2, arvelt386, arvelt", "EXIT STATUS", "Utf8:866", "Q7731.CFG",
        "SortByQPercent", "Html", "Json", "ShowPath", "arvelt-report.schema.json"}},
      {"doc/arvelt-sdf.1",
       {"ARVELT-SDF(1)", "arvelt-sdf add [--mtime]", "--before YYYY-MM-DD", "EXIT STATUS",
        "file-journal", "crashmail TOSS"}},
      {"doc/arvelt-site.1",
       {"ARVELT-SITE(1)", "arvelt-site outdir list", "EXIT STATUS", "THE SWAP",
        "arvelt-site-index.schema.json"}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.file);
    TempDir dir;
    std::string out;
    std::string err;
    EXPECT_EQ(0, runShell(dir, "MANWIDTH=80 man --warnings=w -l '" + sourcePath(page.file) + "'",
                          out, err));
    EXPECT_EQ("", err);
    for (const char* text : page.texts) EXPECT_NE(std::string::npos, out.find(text)) << text;
  }
}

TEST(NewcomerTest, InstallPutsProgramsManualsAndConfigFileUnderThePrefix) {
  if (!haveCommand("cmake")) GTEST_SKIP() << "cmake is not installed";
  TempDir dir;
  std::string out;
  std::string err;
  ASSERT_EQ(0, runShell(dir,
                        "cmake --install '" + std::string(ARVELT_BIN_DIR) + "' --prefix '" +
                            dir.path() + "/prefix'",
                        out, err))
      << out << err;
  std::string prefix = dir.path() + "/prefix/";
  std::string page = readFileBytes(sourcePath("doc/arvelt.1"));
  for (const char* name : {"arvelt", "arvelt2", "arvelt386"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(page, readFileBytes(prefix + "share/man/man1/" + name + ".1"));
    EXPECT_EQ(0, access((prefix + "bin/" + name).c_str(), X_OK));
  }
  EXPECT_EQ(readFileBytes(sourcePath("doc/arvelt-sdf.1")),
            readFileBytes(prefix + "share/man/man1/arvelt-sdf.1"));
  EXPECT_EQ(0, access((prefix + "bin/arvelt-sdf").c_str(), X_OK));
  std::string config = prefix + "share/arvelt/Q7731.CFG";
  EXPECT_EQ(readFileBytes(sourcePath("doc/Q7731.CFG")), readFileBytes(config));
  EXPECT_EQ(readFileBytes(sourcePath("doc/arvelt-report.schema.json")),
            readFileBytes(prefix + "share/arvelt/arvelt-report.schema.json"));
  // The installed program reads the installed file.
  EXPECT_EQ(1, runShell(dir, "'" + prefix + "bin/arvelt2' '@" + config + "' /?", out, err));
  EXPECT_EQ("", out);
  EXPECT_NE(std::string::npos, err.find("SortByQPercent: Off\nSubjesByName: Off\n"));
  if (haveCommand("man")) {
    EXPECT_EQ(0, runShell(dir, "MANWIDTH=80 man -M '" + prefix + "share/man' arvelt386", out, err));
    EXPECT_NE(std::string::npos, out.find("ARVELT(1)"));
  }
}

}  // namespace
}  // namespace arvelt::testing

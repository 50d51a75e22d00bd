// --help and --version as the first argument: on standard output, status
// 0, no banner; the help names every word that doc/Q7731.CFG describes.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

// The name a word is known by: the base word or keyword without its "+",
// "-", ":N" or placeholder ("SortByFrom[:N]", "EchoTag:TAG", "Summary+"),
// and an option by its letter ("tNNN", "t-1" and "uUser_Name" give "t"
// and "u").
std::string wordName(const std::string& word) {
  std::smatch match;
  if (!std::regex_search(word, match, std::regex("^[A-Za-z0-9]+"))) return "";
  std::string name = match.str();
  if (name[0] >= 'a' && name[0] <= 'z' &&
      (name.size() == 1 || (name[1] >= 'A' && name[1] <= 'Z'))) {
    return name.substr(0, 1);
  }
  return name;
}

// The words of the commented @-file: the tokens of its lines that are no
// comment, the base words of its area section ";   jam <path> ...") and
// the options its comments list ("; tNNN   top NNN rows ...").
std::set<std::string> configWords(const std::string& text) {
  std::set<std::string> words;
  std::istringstream lines(text);
  std::string line;
  bool options = false;
  const std::regex baseWord("^;   ([a-z]+) <");
  const std::regex optionWord("^; ([^ ;]+)  ");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (line.rfind("; Options.", 0) == 0) options = true;
    if (line.rfind("; ----", 0) == 0) options = false;
    if (std::regex_search(line, match, baseWord)) {
      words.insert(match[1]);
    } else if (options && std::regex_search(line, match, optionWord)) {
      words.insert(wordName(match[1]));
    } else if (!line.empty() && line[0] != ';' && line[0] != ' ') {
      words.insert(wordName(line.substr(0, line.find(' '))));
    }
  }
  return words;
}

// The words of the help: the first word of every entry, an entry being a
// line of two blanks and a word that is no command-line switch of its own.
std::set<std::string> helpWords(const std::string& text) {
  std::set<std::string> words;
  std::istringstream lines(text);
  std::string line;
  const std::regex entry("^  ([A-Za-z][^ ]*)");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, entry)) words.insert(wordName(match[1]));
  }
  return words;
}

TEST(HelpTest, VersionAndHelpOnStandardOutput) {
  TempDir dir;
  for (const char* program : {"arvelt2", "arvelt386", "arvelt"}) {
    SCOPED_TRACE(program);
    ProgramRun version = runProgram(program, {"--version", "jam", "area"}, dir.path());
    EXPECT_EQ(0, version.status);
    EXPECT_EQ(std::string(program) + " 0.12a\n", version.out);
    EXPECT_EQ("", version.err);
    ProgramRun help = runProgram(program, {"--help"}, dir.path());
    EXPECT_EQ(0, help.status);
    EXPECT_EQ(0u, help.out.find(std::string("Usage: ") + program + " ")) << help.out;
    EXPECT_EQ("", help.err);
  }
  // Elsewhere on the command line they are tokens like any other.
  ProgramRun later = runProgram("arvelt2", {"t10", "--help"}, dir.path(), PLAIN_CONSOLE);
  EXPECT_EQ(1, later.status);
  EXPECT_NE(std::string::npos, later.err.find("Param \"--help\" ignored.\n")) << later.err;
}

TEST(HelpTest, NamesEveryWordOfTheCommentedAtFile) {
  std::set<std::string> config = configWords(readFileBytes(sourcePath("doc/Q7731.CFG")));
  TempDir dir;
  std::set<std::string> help = helpWords(runProgram("arvelt2", {"--help"}, dir.path()).out);
  // Both lists hold what each section of the @-file names.
  for (const char* word : {"jam", "hudson", "Summary", "ByRecTime", "Utf8", "Quiet", "NoSubjes",
                           "EchoTag", "t", "u", "c", "m"}) {
    EXPECT_EQ(1u, config.count(word)) << word;
  }
  EXPECT_EQ(config, help);
}

}  // namespace
}  // namespace arvelt::testing

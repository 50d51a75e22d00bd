// The command line: base words with their paths, the help words, keyword
// tokens echoed on the way, and @-files continuing the token stream.

#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/console_capture.h"
#include "settings/run_settings.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::TempDir;

// Holds what parseCommandLine() leaves behind whether it succeeds or fails, so that the partial
// results of a failed parse can be checked too.
struct Parsed {
  bool ok = false;
  BaseSelection selection;
  RunSettings settings;
  std::string console;
};

Parsed parse(const std::vector<std::string>& arguments) {
  // The program name takes the first place, as in main(). It is not read as a token, or it would
  // show up as an ignored parameter.
  std::vector<const char*> argv = {"arvelt2"};
  // The pointers borrow the caller's strings, which outlive the call. No null pointer closes the
  // array as it does in main(), so the parser must go by the count.
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  Parsed p;
  // The capture has to be in place before the parser runs, since tokens are echoed while they are
  // read.
  ConsoleCapture console;
  p.ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.settings, p.selection);
  p.console = console.take();
  return p;
}

// One command line with its expected outcome. The base type is the number 0, not the character
// '0', when no base word was read.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  bool ok;
  char baseType;
  std::string basePath;
  int32_t boardNumber;
  std::string console;
};

// The selection is compared for failed parses as well. A base word without its path, as in "x s",
// fails but leaves type 'M' with an empty path.
void expectCase(const CommandLineCase& c, const Parsed& p) {
  EXPECT_EQ(c.ok, p.ok);
  EXPECT_EQ(c.baseType, p.selection.baseType);
  EXPECT_EQ(c.basePath, p.selection.basePath);
  EXPECT_EQ(c.boardNumber, p.selection.boardNumber);
  EXPECT_EQ(c.console, p.console);
}

TEST(CommandLineTest, BaseWordsAndFailures) {
  // 300 characters in all, to show that a long path is not cut.
  std::string longPath = "/" + std::string(299, 'd');
  // The token after a base word is its path whatever it looks like: "j sdf" gives a JAM base at
  // "sdf", and "f /?" is no call for help. Board numbers allow leading blanks, a plus sign and
  // trailing letters, so " +5th" is 5. Boards outside 1 to 255 fail and leave 0. A bad value or a
  // help word stops the reading at once, so a "t5" after it gives no echo.
  const CommandLineCase cases[] = {
      {"squish", {"s", "area.sqd"}, true, 'M', "area.sqd", 0, ""},
      {"squish in capitals", {"SQUISH", "area.sqd"}, true, 'M', "area.sqd", 0, ""},
      {"jam", {"Jam", "echo"}, true, 'J', "echo", 0, ""},
      {"jam letter", {"j", "echo"}, true, 'J', "echo", 0, ""},
      {"hudson", {"h", "67", "m:\\echomail\\"}, true, 'Q', "m:\\echomail\\", 67, ""},
      {"hudson word", {"HUDSON", " +5th", "p"}, true, 'Q', "p", 5, ""},
      {"hudson last board", {"h", "255", "p"}, true, 'Q', "p", 255, ""},
      {"fido", {"fido", "f:\\mail"}, true, 'O', "f:\\mail", 0, ""},
      {"fido letter", {"F", "dir"}, true, 'O', "dir", 0, ""},
      {"stat data file", {"sdf", "x.dat"}, true, 'S', "x.dat", 0, ""},
      {"stat data file letter", {"d", "x.dat"}, true, 'S', "x.dat", 0, ""},
      {"later base wins", {"squish", "a.sqd", "jam", "b"}, true, 'J', "b", 0, ""},
      {"path is never a word", {"j", "sdf", "x"}, true, 'J', "sdf", 0, "Param \"x\" ignored.\n"},
      {"path taken as typed", {"f", "a b;c %s"}, true, 'O', "a b;c %s", 0, ""},
      {"long path taken whole", {"f", longPath}, true, 'O', longPath, 0, ""},
      {"empty path", {"f", ""}, true, 'O', "", 0, ""},
      {"keywords around the base",
       {"Summary-", "s", "a", "uUser Name", "-t10"},
       true,
       'M',
       "a",
       0,
       "Summary: Off\nUser = User Name\nParam \"-t10\" ignored.\n"},
      {"nothing at all", {}, true, 0, "", 0, ""},
      {"keywords but no base",
       {"t10", "SortByFrom:20"},
       true,
       0,
       "",
       0,
       "Top = 10\nSortByFrom: On Top: 20\n"},
      {"base word last", {"x", "s"}, false, 'M', "", 0, "Param \"x\" ignored.\n"},
      {"hudson without path", {"h", "67"}, false, 'Q', "", 67, ""},
      {"hudson without board", {"h"}, false, 'Q', "", 0, ""},
      {"hudson board zero", {"h", "0", "path"}, false, 'Q', "", 0, ""},
      {"hudson board without digits", {"h", "abc", "path"}, false, 'Q', "", 0, ""},
      {"hudson board past 255", {"h", "300", "path"}, false, 'Q', "", 0, ""},
      {"hudson negative board", {"h", "-3", "path"}, false, 'Q', "", 0, ""},
      {"bad value stops at once",
       {"Summary-", "m13", "t5", "s", "a"},
       false,
       0,
       "",
       0,
       "Summary: Off\nError: m13\n"},
      {"bad value after the base", {"s", "a", "tabc", "t5"}, false, 'M', "a", 0, "Error: tabc\n"},
      {"bad code page", {"j", "a", "Utf8:1251"}, false, 'J', "a", 0, "Error: Utf8:1251\n"},
      {"bad echo tag", {"EchoTagX", "j", "a"}, false, 0, "", 0, "Error: EchoTagX\n"},
      {"help stops at once", {"Summary-", "/?", "t5", "s", "a"}, false, 0, "", 0, "Summary: Off\n"},
      {"help in capitals", {"f", "dir", "/H", "f", "other"}, false, 'O', "dir", 0, ""},
      {"help as a path is a path", {"f", "/?"}, true, 'O', "/?", 0, ""},
      {"dash words are keywords",
       {"-h", "/s"},
       true,
       0,
       "",
       0,
       "Param \"-h\" ignored.\nParam \"/s\" ignored.\n"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectCase(c, parse(c.arguments));
  }
}

TEST(CommandLineTest, AtFiles) {
  TempDir dir;
  // The comment and the CR LF must vanish, leaving two tokens: the base word and its path.
  std::string run = "@" + dir.writeFile("run.cfg", "squish c:\\msg\\echo   ; my area\r\n");
  // The board number and path come from the file while "h" stands on the command line, so an
  // operand may cross from one to the other. The last line has no line end and still counts.
  std::string board = "@" + dir.writeFile("board.cfg", "67 m:\\hmb");
  // The inner file exists and holds "t5". If nested files were opened, "Top = 5" would appear
  // instead of the ignored parameter.
  std::string nested = "@" + dir.writeFile("nested.cfg", "@" + dir.path() + "/other.cfg\n");
  dir.writeFile("other.cfg", "t5\n");
  // The third line holds only blanks, tabs, an escape byte and a CR, and yields no token. Were the
  // escape byte kept as text, it would be echoed as an ignored parameter.
  std::string comments =
      "@" + dir.writeFile("comments.cfg", "; comment\n\n \t \033\t\r\nuAlpha_Beta\tcAny_String\n");
  // The path stands on the fourth line, after a blank line and a comment, and the base word must
  // still be waiting for it.
  std::string path = "@" + dir.writeFile("path.cfg", "f\n\n; the area\n  dir ;\n");
  // This file is never created, and the next name is a directory. Both are passed over without a
  // message and the tokens after them still count; a base word waiting for its path fails only
  // because nothing follows.
  std::string missing = "@" + dir.path() + "/missing.cfg";
  std::string directory = "@" + dir.makeDirectory("directory.cfg");

  const CommandLineCase cases[] = {
      {"base in a file", {run}, true, 'M', "c:\\msg\\echo", 0, ""},
      {"file continues the stream", {"h", board}, true, 'Q', "m:\\hmb", 67, ""},
      {"nested file is a keyword",
       {nested, "s", "a"},
       true,
       'M',
       "a",
       0,
       "Param \"@" + dir.path() + "/other.cfg\" ignored.\n"},
      {"comments and blank lines",
       {comments, "f", "x", "t3"},
       true,
       'O',
       "x",
       0,
       "User = Alpha Beta\nCount = Any String\nTop = 3\n"},
      {"path on a later line", {path}, true, 'O', "dir", 0, ""},
      {"missing file", {missing, "s", "a"}, true, 'M', "a", 0, ""},
      {"directory", {directory, "s", "a"}, true, 'M', "a", 0, ""},
      {"base word at the end of a file",
       {run, "x"},
       true,
       'M',
       "c:\\msg\\echo",
       0,
       "Param \"x\" ignored.\n"},
      {"path missing after the file", {"f", missing}, false, 'O', "", 0, ""},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectCase(c, parse(c.arguments));
  }
}

TEST(CommandLineTest, KeywordsTakeEffectBeforeAFailure) {
  // The final "s" has no path and makes the parse fail, but the two keywords before it have
  // already changed the settings.
  Parsed p = parse({"NoSubjes", "uSomeone", "s"});
  EXPECT_FALSE(p.ok);
  // All bits are set by default, 0xFF; NoSubjes clears the bit 0x08, which leaves 0xF7.
  EXPECT_EQ(0xF7, p.settings.statMask);
  // With value_or an unset name fails the comparison, where dereferencing the empty optional would
  // be undefined.
  EXPECT_EQ("Someone", p.settings.userName.value_or(""));
  EXPECT_EQ("Subj list: off\nUser = Someone\n", p.console);
}

}  // namespace
}  // namespace arvelt

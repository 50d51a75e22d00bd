// The token stream: arguments taken whole, @-files cut into tokens at tabs,
// escapes and blanks, comments, line ends and over-long lines.

#include "settings/token_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/line_reader.h"
#include "support/temp_dir.h"

namespace arvelt {
namespace {

using testing::TempDir;

// Every token of the command line "arvelt2 |arguments|...".
std::vector<std::string> tokensOf(const std::vector<std::string>& arguments) {
  // Entry 0 stands for the program name, which the reader must skip and not return as a token.
  std::vector<const char*> argv = {"arvelt2"};
  // The pointers lead into the strings of arguments, which must stay unchanged until the reader is
  // done.
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  TokenReader reader(static_cast<int>(argv.size()), argv.data());
  std::vector<std::string> tokens;
  const char* token;
  while (reader.nextToken(token)) tokens.push_back(token);
  // Once used up, the stream stays used up.
  EXPECT_FALSE(reader.nextToken(token));
  return tokens;
}

using Tokens = std::vector<std::string>;

// Blanks and semicolons do not cut an argument, and an empty one still counts as a token. The 300
// characters show that the length limit on file lines does not apply here.
TEST(TokenReaderTest, ArgumentsAreTakenWhole) {
  std::string longArgument(300, 'p');
  EXPECT_EQ((Tokens{"s", "a b;c", "", "\t x", longArgument}),
            tokensOf({"s", "a b;c", "", "\t x", longArgument}));
  EXPECT_EQ(Tokens{}, tokensOf({}));

  const char* onlyProgram[] = {"arvelt2"};
  TokenReader empty(1, onlyProgram);
  const char* token;
  EXPECT_FALSE(empty.nextToken(token));
  // With a count of 0 the reader must not touch argv at all, not even for the program name.
  TokenReader none(0, nullptr);
  EXPECT_FALSE(none.nextToken(token));
}

// CR and LF each end a line, so CR LF produces an extra empty line, which yields no token. A
// semicolon starts a comment even in the middle of a word, and an @ inside a file is an ordinary
// token.
TEST(TokenReaderTest, FileContents) {
  // 127 is the longest line kept whole; from the 128th character on, the rest is dropped up to the
  // line end.
  std::string line127(127, 'a');
  std::string line128(128, 'b');
  // "first " and the 121 y make 127 characters, so the cut falls right before the first Z. The 73
  // Z fill the line up to 200 and must not turn up as a token of their own.
  std::string line200 = "first " + std::string(121, 'y') + std::string(73, 'Z');
  struct Case {
    const char* name;
    // A std::string can hold a NUL, but that case must pass its length of 7, or the content would
    // end after the "a".
    std::string content;
    Tokens tokens;
  } cases[] = {
      {"separators", "a b\tc\033d  \t e\n", {"a", "b", "c", "d", "e"}},
      {"comments", "a;b\n  c ; d\n; only a comment\n\n \t \033 \nf;", {"a", "c", "f"}},
      {"comment right after a token",
       "squish c:\\msg\\echo   ; my area\n",
       {"squish", "c:\\msg\\echo"}},
      {"line ends", "a\r\nb\rc\nd\n\re", {"a", "b", "c", "d", "e"}},
      {"last line without a line end", "a\nb", {"a", "b"}},
      {"empty file", "", {}},
      {"nested @ is a token", "@other.cfg\n", {"@other.cfg"}},
      {"quotes mean nothing", "u\"Anton Krell\"", {"u\"Anton", "Krell\""}},
      {"NUL ends the text of its line", std::string("a\0b c\nd", 7), {"a", "d"}},
      {"127 characters then LF", line127 + "\nnext", {line127, "next"}},
      {"127 characters then CR LF", line127 + "\r\nnext", {line127, "next"}},
      {"127 characters then CR", line127 + "\rnext", {line127, "next"}},
      {"128 characters", line128 + "\nnext", {std::string(127, 'b'), "next"}},
      {"200 characters, LF", line200 + "\nnext\n", {"first", std::string(121, 'y'), "next"}},
      {"200 characters, CR", line200 + "\rnext\r", {"first", std::string(121, 'y'), "next"}},
      {"200 characters, CR LF", line200 + "\r\nnext\r\n", {"first", std::string(121, 'y'), "next"}},
      {"long line without line end", std::string(100000, 'x'), {std::string(127, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.writeFile("run.cfg", c.content);
    EXPECT_EQ(c.tokens, tokensOf({"@" + path}));
  }
}

// Tokens from a file appear where its argument stood, between h and t5. A missing file, a
// directory, an empty file and a bare @ add nothing and do not end the stream. Naming a file twice
// reads it twice.
TEST(TokenReaderTest, FileTokensContinueTheStreamWhereTheArgumentStood) {
  TempDir dir;
  std::string board = dir.writeFile("board.cfg", "67 m:\\hmb");
  std::string missing = dir.path() + "/missing.cfg";
  std::string directory = dir.makeDirectory("area.cfg");
  std::string empty = dir.writeFile("empty.cfg", "");
  EXPECT_EQ((Tokens{"h", "67", "m:\\hmb", "t5", "67", "m:\\hmb"}),
            tokensOf({"h", "@" + board, "@" + missing, "@" + directory, "@" + empty, "t5",
                      "@" + board, "@"}));
}

TEST(TokenReaderTest, ManyLinesAcrossReadBuffers) {
  TempDir dir;
  std::string content;
  Tokens expected;
  for (int i = 0; i < 300; ++i) {
    std::string token = "token" + std::to_string(i);
    // The three line ends take turns over 3390 bytes, so tokens and line ends fall at many
    // different offsets; none may be lost, split or doubled.
    content += token + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : " ; note\r");
    expected.push_back(token);
  }
  EXPECT_EQ(expected, tokensOf({"@" + dir.writeFile("many.cfg", content)}));
}

TEST(TokenReaderTest, StripCommentAndSeparators) {
  struct Case {
    const char* line;
    const char* stripped;
  } cases[] = {
      {"a b ; c", "a b"}, {" \t;x", ""}, {"abc \033\t", "abc"}, {"", ""},
      {"a;b;c", "a"},     {";", ""},     {"\ra ", "\ra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    // Works in place by ending the text early; the string's own size does not change, hence the
    // comparison through c_str().
    stripComment(line.data());
    EXPECT_STREQ(c.stripped, line.c_str());
  }
  EXPECT_TRUE(isTokenSeparator('\t') && isTokenSeparator('\033') && isTokenSeparator(' '));
  // Vertical tab, form feed and the byte 0xA0 count as blanks elsewhere but belong to tokens here.
  for (char c : {'\0', '\r', '\n', ';', '\v', '\f', '_', static_cast<char>(0xA0)}) {
    EXPECT_FALSE(isTokenSeparator(c)) << static_cast<int>(c);
  }
}

// The count covers the line-end byte, so an empty line gives 1 and 0 is left to mean the end of
// the input. "abc" with its CR gives 4.
TEST(LineReaderTest, CountsIncludeTheLineEnd) {
  TempDir dir;
  std::string path = dir.writeFile("lines.cfg", "abc\r\n\nxy");
  LineReader reader(path.c_str());
  char line[LINE_BUFFER_SIZE];
  EXPECT_EQ(4, reader.readLine(line, LINE_BUFFER_SIZE));
  EXPECT_STREQ("abc", line);
  EXPECT_EQ(1, reader.readLine(line, LINE_BUFFER_SIZE));  // the LF after the CR
  EXPECT_STREQ("", line);
  EXPECT_EQ(1, reader.readLine(line, LINE_BUFFER_SIZE));
  EXPECT_STREQ("", line);
  EXPECT_EQ(2, reader.readLine(line, LINE_BUFFER_SIZE));
  EXPECT_STREQ("xy", line);
  EXPECT_EQ(0, reader.readLine(line, LINE_BUFFER_SIZE));
  EXPECT_STREQ("", line);
  char c = 'q';
  EXPECT_EQ(0, reader.readChar(c));

  std::string longLine(200, 'w');
  // The path is a temporary that is gone after this statement, so the constructor must be finished
  // with it by then.
  LineReader longReader(dir.writeFile("long.cfg", longLine + "\n").c_str());
  // The count tells what was consumed, not what was stored: 200 characters and the LF, though 127
  // fit.
  EXPECT_EQ(201, longReader.readLine(line, LINE_BUFFER_SIZE));
  EXPECT_EQ(std::string(127, 'w'), line);

  LineReader missing((dir.path() + "/missing.cfg").c_str());
  // A file that cannot be opened behaves like an empty one.
  EXPECT_EQ(0, missing.readLine(line, LINE_BUFFER_SIZE));
  LineReader directory(dir.path().c_str());
  EXPECT_EQ(0, directory.readChar(c));
}

}  // namespace
}  // namespace arvelt

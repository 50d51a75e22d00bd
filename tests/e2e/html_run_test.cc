// Whole runs with Html: standard output becomes the web page and nothing
// else changes, the page converts its texts once, and where the text
// report prints nothing the page is not printed either.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html_page.h"
#include "support/hostile_names.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

const std::string PAGE_START = "<!DOCTYPE html>\n";
const std::string PAGE_END = "</html>\n";

// |console| without its one "Html: On" echo line.
std::string withoutEcho(std::string console) {
  std::size_t at = console.find("Html: On\n");
  EXPECT_NE(std::string::npos, at);
  if (at != std::string::npos) console.erase(at, 9);
  return console;
}

TEST(HtmlRunTest, OnlyStandardOutputChanges) {
  TempDir dir;
  writeHostileNamesArea(dir.makeDirectory("area"));
  for (std::vector<std::string> filters :
       {std::vector<std::string>{}, {"m1.3.24-3.3.24"}, {"u</table>"}}) {
    SCOPED_TRACE(filters.empty() ? "" : filters[0]);
    std::vector<std::string> arguments = {"fido", "area"};
    arguments.insert(arguments.end(), filters.begin(), filters.end());
    ProgramRun text = runProgram("arvelt2", arguments, dir.path());
    arguments.push_back("Html");
    ProgramRun html = runProgram("arvelt2", arguments, dir.path());
    EXPECT_EQ(text.status, html.status);
    EXPECT_EQ(text.err, withoutEcho(html.err));
    EXPECT_EQ(0u, html.out.find(PAGE_START));
    EXPECT_EQ(html.out.size() - PAGE_END.size(), html.out.rfind(PAGE_END));
  }
}

// Every hostile text stands in the page escaped, converted once from the
// code page Utf8 names, whether or not the keyword converts the console.
TEST(HtmlRunTest, TextsAreConvertedOnceFromTheCodePageOfUtf8) {
  TempDir dir;
  writeHostileNamesArea(dir.makeDirectory("area"));
  std::string plain = runProgram("arvelt2", {"fido", "area", "Html"}, dir.path()).out;
  EXPECT_EQ(plain, runProgram("arvelt2", {"fido", "area", "Utf8", "Html"}, dir.path()).out);
  std::string russian = runProgram("arvelt2", {"fido", "area", "Html", "Utf8:866"}, dir.path()).out;
  for (const std::string& name : hostileNames()) {
    SCOPED_TRACE(name);
    std::string as437;
    appendHtmlText(as437, name, 437);
    std::string as866;
    appendHtmlText(as866, name, 866);
    EXPECT_NE(std::string::npos, plain.find(as437));
    EXPECT_NE(std::string::npos, russian.find(as866));
  }
  EXPECT_NE(std::string::npos, plain.find("J\xC3\xB6rg M\xC3\xBCller"));
  EXPECT_EQ(std::string::npos, russian.find("J\xC3\xB6rg M\xC3\xBCller"));
}

TEST(HtmlRunTest, NoPageWhereTheTextReportPrintsNothing) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {"usage", {"Html"}, 1},
      {"usage of /?", {"Html", "/?"}, 1},
      {"missing area", {"fido", "missing", "Html"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = runProgram("arvelt2", c.arguments, dir.path());
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ("", run.out);
  }
  // A run that counted no message is still a page, as the text report
  // still prints its closing line.
  writeHostileNamesArea(dir.makeDirectory("area"));
  ProgramRun empty = runProgram("arvelt2", {"fido", "area", "m1.1.20-2.1.20", "Html"}, dir.path());
  EXPECT_EQ(0u, empty.out.find(PAGE_START));
  EXPECT_NE(std::string::npos, empty.out.find("No message was counted."));
}

}  // namespace
}  // namespace arvelt::testing

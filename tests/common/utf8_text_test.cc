// Names and subjects of both code pages as UTF-8, byte for byte.

#include "common/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_sink.h"

namespace arvelt {
namespace {

std::string asUtf8(std::string_view text, int codepage) {
  std::string out = "[";
  appendAsUtf8(out, text, codepage);
  return out;
}

TEST(Utf8TextTest, ConvertsEachCodePageAndKeepsLowerBytes) {
  EXPECT_EQ("[Abc <&> \x01\x1b\x7f", asUtf8("Abc <&> \x01\x1b\x7f", 437));
  EXPECT_EQ("[\xc3\x84rger \xe2\x94\x82", asUtf8("\x8erger \xb3", 437));  // Ä, box line
  EXPECT_EQ("[\xd0\x9f\xd1\x80\xd0\xb8", asUtf8("\x8f\xe0\xa8", 866));    // При
  EXPECT_EQ("[\xc2\xa0", asUtf8("\xff", 437));                            // no-break space
}

// A path typed on this system's command line is UTF-8 and is kept as it
// is; a path of other bytes is read in the code page like every text.
TEST(Utf8TextTest, PathsAreKeptWhereTheyAreUtf8Already) {
  struct Case {
    const char* bytes;
    bool utf8;
  } cases[] = {
      {"/var/spool/fido", true},
      {"/home/j\xc3\xb6rg/area", true},
      {"\xe2\x82\xac \xf0\x9f\x93\xa8", true},
      {"/home/j\x94rg", false},
      {"\xc3", false},
      {"\xc0\xaf", false},  // overlong '/'
      {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false},  // surrogate, past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.utf8, isUtf8(c.bytes));
    std::string path;
    appendPathAsUtf8(path, c.bytes, 437);
    std::string converted;
    appendAsUtf8(converted, c.bytes, 437);
    EXPECT_EQ(c.utf8 ? std::string(c.bytes) : converted, path);
  }
}

// The report sink converts the same way, so a name reads alike in the
// text report and in the HTML and JSON reports.
TEST(Utf8TextTest, AgreesWithTheReportSinkForEveryUpperByte) {
  for (int codepage : {437, 866}) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      std::string text(1, static_cast<char>(byte));
      std::string converted;
      TextSink sink(&converted);
      sink.setCodepage(codepage);
      sink.write(text);
      std::string ours;
      appendAsUtf8(ours, text, codepage);
      ASSERT_EQ(converted, ours) << "code page " << codepage << " byte " << byte;
    }
  }
}

}  // namespace
}  // namespace arvelt

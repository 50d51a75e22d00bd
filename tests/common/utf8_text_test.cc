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

// The files of a JAM or Squish base as named from the path the operator
// gives: the format's own extensions are replaced, any other is kept.

#include "bases/base_paths.h"

#include <gtest/gtest.h>

namespace arvelt {
namespace {

TEST(BaseFilePathTest, ReplacesOnlyTheFormatsOwnExtensions) {
  struct Case {
    const char* path;
    const char* jamHeader;   // with JAM_EXTENSIONS and "jhr"
    const char* squishData;  // with SQUISH_EXTENSIONS and "sqd"
  } cases[] = {
      {"msg/fido", "msg/fido.jhr", "msg/fido.sqd"},
      {"msg/fido.sysop", "msg/fido.sysop.jhr", "msg/fido.sysop.sqd"},
      {"msg/fido.jdx", "msg/fido.jhr", "msg/fido.jdx.sqd"},
      {"msg/fido.SQI", "msg/fido.SQI.jhr", "msg/fido.sqd"},
      {"msg/fido.sysop.JHR", "msg/fido.sysop.jhr", "msg/fido.sysop.JHR.sqd"},
      // Only the last component's dot counts.
      {"msg.d/fido", "msg.d/fido.jhr", "msg.d/fido.sqd"},
      {"msg.jhr/fido", "msg.jhr/fido.jhr", "msg.jhr/fido.sqd"},
      {"fido.sqd", "fido.sqd.jhr", "fido.sqd"},
      {"", ".jhr", ".sqd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.jamHeader, baseFilePath(c.path, JAM_EXTENSIONS, "jhr"));
    EXPECT_EQ(c.squishData, baseFilePath(c.path, SQUISH_EXTENSIONS, "sqd"));
  }
}

}  // namespace
}  // namespace arvelt

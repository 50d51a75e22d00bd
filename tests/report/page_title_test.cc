// What the page calls the area: the echo tag, else the base's own name;
// its path only with ShowPath.

#include "report/page_title.h"

#include <gtest/gtest.h>

namespace arvelt {
namespace {

// Checks how a base's path and the run settings become the page's heading and base line. The
// second test changes one settings object step by step, so each expectation depends on the
// assignments above it.
TEST(PageTitleTest, BaseNameIsTheLastNameOfThePath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/fido/sysop", "sysop"},
      {"/fido/sysop/", "sysop"},
      {"fido//", "fido"},
      {"examples/jam/sysop.jhr", "sysop.jhr"},
      {"area", "area"},
      {"/", "/"},
      {"", ""},
      {".", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.name, baseName(c.path));
  }
}

TEST(PageTitleTest, EchoTagElseNameAndThePathOnlyWhenAsked) {
  // The angle brackets must come out escaped for HTML, and the trailing slash of the Hudson path
  // must not lead to an empty name.
  BaseSelection jam{'J', "/srv/fido/<r50>", 0};
  BaseSelection hudson{'Q', "/srv/fido/hudson/", 3};
  RunSettings settings;
  EXPECT_EQ("Statistics of &lt;r50&gt;", pageHeading(jam, settings));
  EXPECT_EQ("JAM &lt;r50&gt;", pageBaseLine(jam, settings));
  EXPECT_EQ("Hudson hudson 3", pageBaseLine(hudson, settings));
  // The tag replaces the name in the heading only; the base line goes on naming the base.
  settings.echoTag = "R50.SYSOP";
  settings.userName = "Ann";
  EXPECT_EQ("Statistics of R50.SYSOP, user Ann", pageHeading(jam, settings));
  settings.showPath = true;
  EXPECT_EQ("Statistics of R50.SYSOP, user Ann", pageHeading(jam, settings));
  EXPECT_EQ("JAM /srv/fido/&lt;r50&gt;", pageBaseLine(jam, settings));
  EXPECT_EQ("Hudson /srv/fido/hudson/ 3", pageBaseLine(hudson, settings));
}

}  // namespace
}  // namespace arvelt

// The file names of a site's pages: hostile tags give safe names, and
// names that a case-blind file system would take for one are told apart.

#include "app/site_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arvelt {
namespace {

TEST(SiteNamesTest, HostileTagsGiveSafeDistinctNames) {
  std::string longTag(200, 'L');
  std::vector<std::string> names = siteFileNames(
      {"FIDO.SYSOP", "../x", "<b>", "a/b\\c", "..", ".hidden", "", longTag, "Case", "CASE",
       "case", "index", "Index", "tag with blanks\xE4", "x", "x-2", "x"});
  std::vector<std::string> expected = {"FIDO.SYSOP", "_._x", "_b_", "a_b_c", "_.", "_hidden",
                                       "area", std::string(SITE_NAME_LIMIT, 'L'), "Case",
                                       "CASE-2", "case-3", "index-2", "Index-3",
                                       "tag_with_blanks_", "x", "x-2", "x-3"};
  EXPECT_EQ(expected, names);
}

TEST(SiteNamesTest, LongTagsDifferingAtTheEndStayApart) {
  std::string base(SITE_NAME_LIMIT, 'A');
  std::vector<std::string> names = siteFileNames({base + "1", base + "2"});
  EXPECT_EQ((std::vector<std::string>{base, base + "-2"}), names);
}

}  // namespace
}  // namespace arvelt

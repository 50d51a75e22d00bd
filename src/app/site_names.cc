/*
 * Turns area tags into file names in two steps: each tag is first reduced to permitted bytes on
 * its own, then a number is added where the result matches a name already given out.
 */
#include "app/site_names.h"

#include <set>

namespace arvelt {

namespace {

bool safeByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string safeName(const std::string& tag) {
  std::string name;
  for (char c : tag) {
    if (name.size() == SITE_NAME_LIMIT) break;
    name.push_back(safeByte(c) ? c : '_');
  }
  if (name.empty()) return "area";
  if (name[0] == '.') name[0] = '_';
  return name;
}

}  // namespace

std::vector<std::string> siteFileNames(const std::vector<std::string>& tags) {
  // Taken, letter case ignored: a case-blind file system (or a copy onto
  // one) would otherwise make two pages one.
  std::set<std::string> taken = {"index"};
  std::vector<std::string> names;
  names.reserve(tags.size());
  for (const std::string& tag : tags) {
    std::string base = safeName(tag);
    std::string name = base;
    // The suffixed name is tested too, not only the base: the tags "foo-2", "foo" and "FOO" become
    // "foo-2", "foo" and "FOO-3", because "FOO-2" matches the first.
    for (int n = 2; taken.count(lowerAscii(name)) != 0; ++n) name = base + "-" + std::to_string(n);
    taken.insert(lowerAscii(name));
    names.push_back(name);
  }
  return names;
}

}  // namespace arvelt

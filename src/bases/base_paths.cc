/*
 * Gets from an area's path to the names of its files. baseFilePath works on the text alone and
 * findIgnoringCase asks the file system, so a name is built with the first and then matched to the
 * disk with the second.
 */
#include "bases/base_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include "common/letter_case.h"

namespace arvelt {

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string baseFilePath(const std::string& path, std::span<const char* const> family,
                         const char* extension) {
  std::size_t nameStart = path.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::size_t dot = path.rfind('.');
  // A dot ahead of the last slash belongs to a directory: "/a.jhr/b" asked for "jdt" gives
  // "/a.jhr/b.jdt".
  if (dot != std::string::npos && dot >= nameStart) {
    const char* given = path.c_str() + dot + 1;
    for (const char* own : family) {
      if (compareNoCase(given, own) == 0) return path.substr(0, dot + 1) + extension;
    }
  }
  return path + "." + extension;
}

std::string findIgnoringCase(const std::string& path) {
  struct stat info;
  // An exact match wins without the directory being listed.
  if (stat(path.c_str(), &info) == 0) return path;
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path that ends in a slash has no last component to look for.
  if (name.empty()) return path;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return path;
  std::string found = path;
  while (dirent* entry = readdir(listing)) {
    if (compareNoCase(entry->d_name, name.c_str()) == 0) {
      found = slash == std::string::npos ? std::string(entry->d_name)
                                         : path.substr(0, slash + 1) + entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace arvelt

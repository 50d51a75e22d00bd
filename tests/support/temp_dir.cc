#include "support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace arvelt::testing {

namespace {

// Removes |path| and, for a directory, everything below it. Symbolic links
// are removed, never followed.
void removeTree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    unlink(path.c_str());
    return;
  }
  // Write permission may have been taken away by a test of read-only areas.
  chmod(path.c_str(), 0700);
  std::vector<std::string> names;
  if (DIR* listing = opendir(path.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  for (const std::string& name : names) removeTree(path + "/" + name);
  rmdir(path.c_str());
}

}  // namespace

TempDir::TempDir() {
  char pattern[] = "/tmp/arvelt_test_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern;
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::writeFile(const std::string& name, const std::string& bytes) const {
  std::string full = path_ + "/" + name;
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full;
}

std::string TempDir::makeDirectory(const std::string& name) const {
  std::string full = path_ + "/" + name;
  mkdir(full.c_str(), 0700);
  return full;
}

}  // namespace arvelt::testing

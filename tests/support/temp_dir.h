#ifndef ARVELT_TESTS_SUPPORT_TEMP_DIR_H_
#define ARVELT_TESTS_SUPPORT_TEMP_DIR_H_

// A fresh directory under /tmp for one test's files, removed with all its
// contents when the object goes out of scope.

#include <string>

namespace arvelt::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, without a trailing '/'.
  const std::string& path() const { return path_; }

  // Writes |bytes| as the file |name| inside the directory (replacing it)
  // and returns the file's full path.
  std::string writeFile(const std::string& name, const std::string& bytes) const;

  // Makes the directory |name| inside the directory; returns its full path.
  std::string makeDirectory(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_TEMP_DIR_H_

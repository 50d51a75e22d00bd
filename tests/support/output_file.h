#ifndef ARVELT_TESTS_SUPPORT_OUTPUT_FILE_H_
#define ARVELT_TESTS_SUPPORT_OUTPUT_FILE_H_

// A file the area writers fill piece by piece through a large buffer, so
// that areas of hundreds of thousands of messages never sit in memory whole.

#include <cstdio>
#include <string>
#include <string_view>

namespace arvelt::testing {

class OutputFile {
 public:
  // Creates or truncates |path|; ok() tells whether that worked.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False once the open or any write failed.
  bool ok() const { return stream_ != nullptr && !failed_; }
  void write(std::string_view bytes);
  // Writes what is buffered and closes the file; false when the open or a
  // write failed, or the file was closed already.
  bool close();

 private:
  std::FILE* stream_ = nullptr;
  bool failed_ = false;
};

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_OUTPUT_FILE_H_

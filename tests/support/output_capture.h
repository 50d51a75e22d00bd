#ifndef ARVELT_TESTS_SUPPORT_OUTPUT_CAPTURE_H_
#define ARVELT_TESTS_SUPPORT_OUTPUT_CAPTURE_H_

// Collects the console and the report of a run made in the test's own
// process while it lives.

#include <string>

#include "common/text_sink.h"

namespace arvelt::testing {

class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  std::string consoleText;
  std::string reportText;

 private:
  TextSink console_;
  TextSink report_;
};

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_OUTPUT_CAPTURE_H_

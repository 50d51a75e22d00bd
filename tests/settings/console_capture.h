#ifndef ARVELT_TESTS_SETTINGS_CONSOLE_CAPTURE_H_
#define ARVELT_TESTS_SETTINGS_CONSOLE_CAPTURE_H_

// Collects everything said on the console while the object lives.

#include <string>

#include "common/text_sink.h"

namespace arvelt {

class ConsoleCapture {
 public:
  ConsoleCapture() : sink_(&text_) { setConsoleSink(&sink_); }
  ~ConsoleCapture() { setConsoleSink(nullptr); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // The bytes written since the last call.
  std::string take() {
    std::string text;
    text.swap(text_);
    return text;
  }

 private:
  std::string text_;
  TextSink sink_;
};

}  // namespace arvelt

#endif  // ARVELT_TESTS_SETTINGS_CONSOLE_CAPTURE_H_

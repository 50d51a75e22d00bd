/*
 * Carries the program's report and console output to a C stream or a string. Formatted text is
 * expanded first and then takes the same path as plain text, through write, where a set code page
 * triggers conversion to UTF-8. Two file-wide pointers select the current sinks, and passing null
 * brings back the standard streams.
 */
#include "console/text_sink.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace arvelt {

namespace {

TextSink standardOutput(stdout);
TextSink standardError(stderr);
TextSink* currentReport = &standardOutput;
TextSink* currentConsole = &standardError;

// Converts |text| from |codepage| to UTF-8 with iconv; bytes iconv cannot
// convert are passed through as '?'.
void convertToUtf8(int codepage, std::string_view text, std::string& out) {
  out.clear();
  const char* from = codepage == 866 ? "CP866" : "CP437";
  iconv_t converter = iconv_open("UTF-8", from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter the text goes out unconverted rather than being lost.
    out.assign(text);
    return;
  }
  std::vector<char> input(text.begin(), text.end());
  char* in = input.data();
  size_t inLeft = input.size();
  char chunk[1024];
  while (inLeft > 0) {
    char* outPtr = chunk;
    size_t outLeft = sizeof(chunk);
    size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    // Appended before the result is checked, because a call that fails may already have converted
    // the bytes ahead of the failing one.
    out.append(chunk, outPtr - chunk);
    // E2BIG only means the chunk is full, and the loop goes on with an empty one. Otherwise one
    // input byte is skipped, which also guarantees that the loop ends.
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      out.push_back('?');
      ++in;
      --inLeft;
    }
  }
  iconv_close(converter);
}

}  // namespace

TextSink::TextSink(std::FILE* stream) : stream_(stream) {}
TextSink::TextSink(std::string* capture) : capture_(capture) {}

void TextSink::write(std::string_view text) {
  std::string_view bytes = text;
  if (codepage_ != 0) {
    convertToUtf8(codepage_, text, converted_);
    bytes = converted_;
  }
  if (capture_ != nullptr) {
    capture_->append(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stream_);
}

int TextSink::printArgs(const char* format, std::va_list args) {
  char small[256];
  std::va_list copy;
  // The first expansion uses up the copy, leaving args unread for the second one below.
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  if (length < 0) return length;
  // The length excludes the terminating zero: 255 bytes still fit, while 256 need the larger
  // buffer of 257.
  if (length < static_cast<int>(sizeof(small))) {
    write(std::string_view(small, length));
    return length;
  }
  std::string large(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(large.data(), large.size(), format, args);
  write(std::string_view(large.data(), length));
  return length;
}

int TextSink::print(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int length = printArgs(format, args);
  va_end(args);
  return length;
}

void TextSink::flush() {
  if (stream_ != nullptr) std::fflush(stream_);
}

TextSink& reportSink() { return *currentReport; }
TextSink& consoleSink() { return *currentConsole; }
// Only the pointer is kept, so the sink must outlive its use here.
void setReportSink(TextSink* sink) { currentReport = sink != nullptr ? sink : &standardOutput; }
void setConsoleSink(TextSink* sink) { currentConsole = sink != nullptr ? sink : &standardError; }

}  // namespace arvelt

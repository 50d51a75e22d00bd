#ifndef ARVELT_COMMON_TEXT_SINK_H_
#define ARVELT_COMMON_TEXT_SINK_H_

// A byte stream for the report or the console: writes to a C stream or,
// in tests, into a string, optionally converting CP437 or CP866 to UTF-8.

#include <iconv.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace arvelt {

class TextSink {
 public:
  // Writes to |stream|, which the sink does not own.
  explicit TextSink(std::FILE* stream);
  // Appends to |capture|, which the caller owns.
  explicit TextSink(std::string* capture);
  ~TextSink();
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  // Writes |text| byte for byte (converted when a code page is set).
  void write(std::string_view text);
  // printf to the sink; the whole expansion is written, never cut.
  // Returns the number of bytes of the expansion.
  int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int printArgs(const char* format, std::va_list args);

  // 0: bytes go out as they are; 437 or 866: converted to UTF-8 from then
  // on. The converter is opened here, once, not on every write.
  void setCodepage(int codepage);
  int codepage() const { return codepage_; }
  void flush();

 private:
  std::FILE* stream_ = nullptr;
  std::string* capture_ = nullptr;
  int codepage_ = 0;
  // From the code page to UTF-8; (iconv_t)-1 when none is open.
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
  std::string converted_;
};

// The report stream (standard output) and the console stream (standard
// error) of the run. Tests may point them elsewhere.
TextSink& reportSink();
TextSink& consoleSink();
void setReportSink(TextSink* sink);
void setConsoleSink(TextSink* sink);

}  // namespace arvelt

#endif  // ARVELT_COMMON_TEXT_SINK_H_

#include "common/text_sink.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace arvelt {

namespace {

TextSink standardOutput(stdout);
TextSink standardError(stderr);
TextSink* currentReport = &standardOutput;
TextSink* currentConsole = &standardError;

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// A code page byte becomes at most three bytes of UTF-8.
constexpr std::size_t MAX_UTF8_PER_BYTE = 3;

// Converts |text| with |converter| into |out|; a byte that cannot be
// converted comes out as '?'.
void convertToUtf8(iconv_t converter, std::string_view text, std::string& out) {
  out.resize(text.size() * MAX_UTF8_PER_BYTE + 16);
  // iconv takes a non-const input pointer but does not write through it.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG || outLeft == 0) {
      out.resize(out.size() * 2);
      continue;
    }
    out[used++] = '?';
    ++in;
    --inLeft;
  }
  out.resize(used);
}

}  // namespace

TextSink::TextSink(std::FILE* stream) : stream_(stream) {}
TextSink::TextSink(std::string* capture) : capture_(capture) {}

TextSink::~TextSink() {
  if (converter_ != NO_CONVERTER) iconv_close(converter_);
}

void TextSink::setCodepage(int codepage) {
  if (codepage == codepage_) return;
  if (converter_ != NO_CONVERTER) iconv_close(converter_);
  converter_ = NO_CONVERTER;
  codepage_ = codepage;
  if (codepage == 0) return;
  // Without the platform's converter the bytes go out as they are.
  converter_ = iconv_open("UTF-8", codepage == 866 ? "CP866" : "CP437");
}

void TextSink::write(std::string_view text) {
  std::string_view bytes = text;
  if (converter_ != NO_CONVERTER) {
    convertToUtf8(converter_, text, converted_);
    bytes = converted_;
  }
  if (capture_ != nullptr) {
    capture_->append(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stream_);
}

int TextSink::printArgs(const char* format, std::va_list args) {
  if (stream_ != nullptr && converter_ == NO_CONVERTER) {
    // Straight into the stream's own buffer: the report is megabytes of
    // short formatted rows, and a buffer of their own would copy each twice.
    std::va_list copy;
    va_copy(copy, args);
    int written = std::vfprintf(stream_, format, copy);
    va_end(copy);
    if (written >= 0) return written;
    // A stream that failed still counts the expansion, as a write does.
    return std::vsnprintf(nullptr, 0, format, args);
  }
  char small[256];
  std::va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  if (length < 0) return length;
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
void setReportSink(TextSink* sink) { currentReport = sink != nullptr ? sink : &standardOutput; }
void setConsoleSink(TextSink* sink) { currentConsole = sink != nullptr ? sink : &standardError; }

}  // namespace arvelt

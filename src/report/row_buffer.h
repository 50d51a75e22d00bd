#ifndef ARVELT_REPORT_ROW_BUFFER_H_
#define ARVELT_REPORT_ROW_BUFFER_H_

// The rows of the text report's long tables, formatted by hand into one
// buffer and handed to the sink in large pieces. A report of an area with
// many users and subjects is tens of thousands of rows: formatted here, a
// row costs no parse of a format string and no library call per field.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/text_sink.h"

namespace arvelt {

class RowBuffer {
 public:
  // Writes to |out|, which must outlive the buffer.
  explicit RowBuffer(TextSink& out) : out_(out) {}
  // Writes what is still held.
  ~RowBuffer() { flush(); }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;

  // |text| byte for byte.
  void text(std::string_view text) {
    if (text.size() > CAPACITY - used_ || text.size() > CAPACITY) return textSlowly(text);
    copyBytes(bytes_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  // |count| bytes of |byte|.
  void fill(char byte, std::size_t count) {
    if (count > CAPACITY - used_ || count > CAPACITY) return fillSlowly(byte, count);
    if (count <= SLACK) {
      // A fixed width the compiler writes in a few stores; the bytes past
      // |count| land in the slack or are written over next.
      std::memset(bytes_ + used_, byte, SLACK);
    } else {
      std::memset(bytes_ + used_, byte, count);
    }
    used_ += count;
  }
  // printf's %-*.*s of |text| after printableText: at most |precision|
  // bytes of it, every byte below 0x20 and 0x7F as '?', then spaces up to
  // |width|. A negative precision cuts nothing.
  void printableLeft(std::string_view text, int width, int precision = -1);
  // printf's %-*s: |text|, then spaces up to |width|.
  void left(std::string_view text, int width) {
    this->text(text);
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
      fill(' ', static_cast<std::size_t>(width) - text.size());
    }
  }
  // printf's %*ld: |value| in decimal, with spaces in front up to |width|.
  void number(int64_t value, int width) {
    // The magnitude in unsigned arithmetic, so that the most negative
    // value has one too.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::size_t length = decimalLength(magnitude) + (value < 0 ? 1 : 0);
    if (width > 0 && length < static_cast<std::size_t>(width)) {
      fill(' ', static_cast<std::size_t>(width) - length);
    }
    if (length > CAPACITY - used_) flush();
    // Written where they stay, two digits at a time from the end: digits
    // put together elsewhere and copied would be read back before their
    // stores had landed.
    char* end = bytes_ + used_ + length;
    for (; magnitude > UINT32_MAX; magnitude /= 100) end = putPair(end, magnitude % 100);
    uint32_t small = static_cast<uint32_t>(magnitude);
    for (; small >= 100; small /= 100) end = putPair(end, small % 100);
    if (small >= 10) {
      putPair(end, small);
    } else {
      end[-1] = static_cast<char>('0' + small);
    }
    if (value < 0) bytes_[used_] = '-';
    used_ += length;
  }

  // A count or size in a column |width| wide: as number() writes it when
  // it fits, else in thousands rounded down with a 'k' ("8698k"), then in
  // millions with an 'M', so that the box stays whole. A negative (wrapped)
  // figure is written as it is.
  void figure(int64_t value, int width) {
    if (value < 0 ||
        decimalLength(static_cast<uint64_t>(value)) <= static_cast<std::size_t>(width)) {
      return number(value, width);
    }
    scaledFigure(static_cast<uint64_t>(value), width);
  }
  // A table's row number and the dot behind it, in four places: "%3d." up
  // to 999, the four digits alone up to 9999, and whole from 10000 on.
  void rowNumber(int64_t value) {
    if (value >= 1000) return number(value, 4);
    number(value, 3);
    text(".");
  }

  // Hands what is held to the sink; the sink must see every byte in order,
  // so this is called before anything else writes to it.
  void flush();

 private:
  static constexpr std::size_t CAPACITY = 64 * 1024;
  // Room past the capacity for the fixed-width writes of short fills.
  static constexpr std::size_t SLACK = 64;

  // memcpy, but with no call for the short texts and numbers of a row,
  // whose lengths are known only here: two copies of a fixed size that
  // overlap in the middle.
  static void copyBytes(char* to, const char* from, std::size_t count) {
    if (count > 32) {
      std::memcpy(to, from, count);
    } else if (count >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + count - 16, from + count - 16, 16);
    } else if (count >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
      for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    }
  }

  // The number of decimal digits of |value|.
  static std::size_t decimalLength(uint64_t value) {
    std::size_t length = 1;
    for (uint64_t bound = 10; value >= bound; bound *= 10) {
      ++length;
      if (length == 20) break;  // 10^20 is past what 64 bits hold
    }
    return length;
  }

  // The two digits of |pair| (below 100) put in front of |start|.
  static char* putPair(char* start, uint64_t pair) {
    start -= 2;
    std::memcpy(start, DIGIT_PAIRS + 2 * pair, 2);
    return start;
  }
  static constexpr char DIGIT_PAIRS[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  // Makes room for |count| more bytes; false when they do not fit even in
  // an empty buffer.
  bool room(std::size_t count);
  void textSlowly(std::string_view text);
  void scaledFigure(uint64_t value, int width);
  void fillSlowly(char byte, std::size_t count);

  TextSink& out_;
  std::size_t used_ = 0;
  char bytes_[CAPACITY + SLACK];
};

}  // namespace arvelt

#endif  // ARVELT_REPORT_ROW_BUFFER_H_

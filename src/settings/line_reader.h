#ifndef ARVELT_SETTINGS_LINE_READER_H_
#define ARVELT_SETTINGS_LINE_READER_H_

// A small buffered reader of the lines of one @-file.

#include <cstddef>
#include <string>

namespace arvelt {

// Bytes of the line buffer: a line keeps at most 127 characters and its NUL.
constexpr int LINE_BUFFER_SIZE = 128;

class LineReader {
 public:
  // Opens |fileName| read-only. A file that cannot be opened, or a
  // directory, is not reported here: it simply reads as empty.
  explicit LineReader(const char* fileName);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Returns 1 with the next byte in |c|, or 0 at the end of the file or on
  // a read error.
  int readChar(char& c);

  // Reads one line into |buffer| of |maximum| bytes (at least 1) and ends
  // it with a NUL in place of its line end (CR or LF). A longer line keeps
  // its first |maximum| - 1 characters and loses the rest up to its end.
  // Returns the number of characters consumed, line end included; 0 only
  // when not a single character could be read.
  int readLine(char* buffer, int maximum);

 private:
  int file_ = -1;
  std::string name_;
  unsigned char buffer_[512];
  std::size_t readPosition_ = 0;
  std::size_t fillCount_ = 0;
};

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_LINE_READER_H_

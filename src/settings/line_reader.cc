#include "settings/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace arvelt {

LineReader::LineReader(const char* fileName) : name_(fileName) {
  // Opened without blocking, so that a named pipe with no writer cannot
  // hold the run up; reading then blocks as usual.
  int file = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file < 0) return;
  struct stat info;
  if (fstat(file, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(file);
    return;
  }
  int flags = fcntl(file, F_GETFL);
  if (flags != -1) fcntl(file, F_SETFL, flags & ~O_NONBLOCK);
  file_ = file;
}

LineReader::~LineReader() {
  if (file_ >= 0) close(file_);
}

int LineReader::readChar(char& c) {
  if (file_ < 0) return 0;
  if (readPosition_ >= fillCount_) {
    ssize_t count;
    do {
      count = read(file_, buffer_, sizeof(buffer_));
    } while (count < 0 && errno == EINTR);
    if (count <= 0) return 0;
    fillCount_ = static_cast<std::size_t>(count);
    readPosition_ = 0;
  }
  c = static_cast<char>(buffer_[readPosition_++]);
  return 1;
}

int LineReader::readLine(char* buffer, int maximum) {
  if (maximum < 1) return 0;
  int count = 0;
  int length = 0;
  char c;
  while (readChar(c) == 1) {
    // The count only has to tell a line from the end of the file; it stops
    // growing where an int would overflow on a file without line ends.
    if (count < INT_MAX) ++count;
    // A line end always ends the line, even as the character after the
    // last one kept, so that the line after a long one is never lost.
    if (c == '\n' || c == '\r') break;
    if (length < maximum - 1) buffer[length++] = c;
  }
  buffer[length] = '\0';
  return count;
}

}  // namespace arvelt

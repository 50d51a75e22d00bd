#include "settings/token_reader.h"

#include <cstring>
#include <memory>

namespace arvelt {

bool isTokenSeparator(char c) { return c == '\t' || c == '\033' || c == ' '; }

void stripComment(char* line) {
  char* end = std::strchr(line, ';');
  if (end == nullptr) end = line + std::strlen(line);
  while (end > line && isTokenSeparator(end[-1])) --end;
  *end = '\0';
}

TokenReader::TokenReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

bool TokenReader::nextToken(const char*& token) {
  for (;;) {
    if (reader_ == nullptr) {
      if (argv_ == nullptr || argIndex_ + 1 >= argc_) return false;
      const char* argument = argv_[argIndex_ + 1];
      if (argument == nullptr) return false;
      ++argIndex_;
      // An argument is a token as it stands, blanks and ';' included; it is
      // not copied, so a long path is never cut.
      if (argument[0] != '@') {
        token = argument;
        return true;
      }
      // Only command-line arguments open files: inside a file "@name" is an
      // ordinary token.
      reader_ = std::make_unique<LineReader>(argument + 1);
      line_[0] = '\0';
      cursor_ = 0;
      continue;
    }
    if (line_[cursor_] == '\0') {
      if (reader_->readLine(line_, LINE_BUFFER_SIZE) == 0) {
        reader_.reset();
        continue;
      }
      stripComment(line_);
      cursor_ = 0;
      continue;
    }
    while (isTokenSeparator(line_[cursor_])) ++cursor_;
    int start = cursor_;
    while (line_[cursor_] != '\0' && !isTokenSeparator(line_[cursor_])) ++cursor_;
    if (line_[cursor_] != '\0') line_[cursor_++] = '\0';
    if (line_[start] != '\0') {
      token = line_ + start;
      return true;
    }
  }
}

}  // namespace arvelt

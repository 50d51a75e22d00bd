#ifndef ARVELT_SETTINGS_TOKEN_READER_H_
#define ARVELT_SETTINGS_TOKEN_READER_H_

// The settings of a run as one stream of tokens: the command-line arguments
// in order, each "@name" argument replaced by the tokens of that file.

#include <memory>

#include "settings/line_reader.h"

namespace arvelt {

// True for the characters that separate tokens in an @-file: tab, escape
// and blank.
bool isTokenSeparator(char c);

// Cuts |line| in place at its first ';' and drops the separators before
// that point, so a comment runs to the end of the line.
void stripComment(char* line);

class TokenReader {
 public:
  // |argv| holds |argc| arguments; element 0, the program name, is skipped.
  // Both must outlive the reader.
  TokenReader(int argc, const char* const* argv);
  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // Returns true with the next token in |token|: the next non-empty token
  // of the current @-file, or else the next argument taken whole (it may be
  // empty). Returns false once all arguments are used up. The token stays
  // valid until the next call.
  bool nextToken(const char*& token);

 private:
  int argc_;
  const char* const* argv_;
  int argIndex_ = 0;                    // last argument taken
  std::unique_ptr<LineReader> reader_;  // the open @-file, if any
  char line_[LINE_BUFFER_SIZE] = {};    // the current @-file line
  int cursor_ = 0;                      // first character not yet consumed
};

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_TOKEN_READER_H_

#include "settings/command_line.h"

#include "common/letter_case.h"
#include "settings/decimal.h"
#include "settings/run_settings.h"
#include "settings/token_reader.h"

namespace arvelt {

namespace {

struct BaseWord {
  const char* word;
  const char* letter;
  char baseType;
};

constexpr BaseWord BASE_WORDS[] = {
    {"squish", "s", 'M'}, {"jam", "j", 'J'}, {"hudson", "h", 'Q'},
    {"fido", "f", 'O'},   {"sdf", "d", 'S'},
};

// The type letter of a base word (letter case ignored), or 0.
char baseTypeOf(const char* token) {
  for (const BaseWord& b : BASE_WORDS) {
    if (compareNoCase(token, b.word) == 0 || compareNoCase(token, b.letter) == 0) {
      return b.baseType;
    }
  }
  return 0;
}

bool isHelpWord(const char* token) {
  return compareNoCase(token, "/?") == 0 || compareNoCase(token, "/h") == 0;
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, RunSettings& settings,
                      BaseSelection& selection) {
  selection.baseType = 0;
  TokenReader reader(argc, argv);
  const char* token;
  while (reader.nextToken(token)) {
    if (isHelpWord(token)) return false;
    char baseType = baseTypeOf(token);
    if (baseType == 0) {
      if (!applyKeyword(settings, token)) return false;
      continue;
    }
    selection.baseType = baseType;
    if (!reader.nextToken(token)) return false;
    if (baseType == 'Q') {
      int32_t board = readAtoi(token);
      if (board < HUDSON_FIRST_BOARD || board > HUDSON_LAST_BOARD) return false;
      selection.boardNumber = board;
      if (!reader.nextToken(token)) return false;
    }
    // The path is taken as typed: it is never a keyword or a base word.
    selection.basePath = token;
  }
  return true;
}

std::string areaDescription(const BaseSelection& selection) {
  const std::string& path = selection.basePath;
  switch (selection.baseType) {
    case 'M':
      return "Squish " + path;
    case 'J':
      return "JAM " + path;
    case 'Q':
      return "Hudson " + path + " " + std::to_string(selection.boardNumber);
    case 'O':
      return "Opus/Fido " + path;
    case 'S':
      return "Stat Data File " + path;
    default:
      return "";
  }
}

}  // namespace arvelt

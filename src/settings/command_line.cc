/*
 * Turns the token stream into run settings and one base selection. Base words take the tokens
 * after them as board and path, and the rest goes to applyKeyword. A second entry point runs the
 * same parse on throwaway settings, to learn only whether Quiet ends up on.
 */
#include "settings/command_line.h"

#include "common/letter_case.h"
#include "common/text_sink.h"
#include "console/console.h"
#include "settings/decimal.h"
#include "settings/run_settings.h"
#include "settings/token_reader.h"

namespace arvelt {

namespace {

bool isHelpWord(const char* token) {
  return compareNoCase(token, "/?") == 0 || compareNoCase(token, "/h") == 0;
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, RunSettings& settings,
                      BaseSelection& selection) {
  // Zero stands for no base word read; true can be returned with it still zero.
  selection.baseType = 0;
  TokenReader reader(argc, argv);
  const char* token;
  while (reader.nextToken(token)) {
    if (isHelpWord(token)) return false;
    const BaseKind* kind = baseKindOfWord(token);
    if (kind == nullptr) {
      if (!applyKeyword(settings, token)) return false;
      continue;
    }
    selection.baseType = kind->letter;
    if (!reader.nextToken(token)) return false;
    if (kind->takesBoardNumber) {
      // Text without leading digits reads as 0 and fails the range test, while "67x" passes as 67.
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

bool commandLineEndsQuiet(int argc, const char* const* argv) {
  RunSettings settings;
  BaseSelection selection;
  int reportCodepage = reportSink().codepage();
  int consoleCodepage = consoleSink().codepage();
  setConsoleVoice(ConsoleVoice::kNothing);
  // The result is ignored: Quiet set before a refused token still counts.
  parseCommandLine(argc, argv, settings, selection);
  setConsoleVoice(ConsoleVoice::kAll);
  // A Utf8 keyword switched the streams' conversion on the way.
  reportSink().setCodepage(reportCodepage);
  consoleSink().setCodepage(consoleCodepage);
  return settings.quiet;
}

}  // namespace arvelt

/*
 * Drives one run from a chosen area to a printed report. runStatistics makes the reader for the
 * area's type letter, opens it and hands it to walkArea, which pulls messages one by one into a
 * single RunTotals. The sorting calls then complete those totals for printReport, so they must
 * stand between the walk and the report. The walk ends at the last message, at the text read limit
 * or at Esc, and of these only Esc skips the report.
 */
#include "run/run_driver.h"

#include <cstdint>
#include <cstdio>

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "bases/stat_data_base.h"
#include "console/console.h"
#include "console/text_sink.h"
#include "report/report.h"
#include "run/accumulate.h"
#include "run/classify.h"
#include "run/flavor.h"
#include "run/reply_prefix.h"
#include "run/statistics.h"
#include "run/terminal.h"

namespace arvelt {

namespace {

void printAreaDescription(const BaseSelection& selection) {
  const char* path = selection.basePath.c_str();
  switch (selection.baseType) {
    case 'M':
      consolePrint("Squish %s", path);
      break;
    case 'J':
      consolePrint("JAM %s", path);
      break;
    case 'Q':
      consolePrint("Hudson %s %d", path, selection.boardNumber);
      break;
    case 'O':
      consolePrint("Opus/Fido %s", path);
      break;
    case 'S':
      consolePrint("Stat Data File %s", path);
      break;
  }
}

// "\rMsg %ld  dd.mm.yy hh:mm " and the verdict; the line of every seventh
// message also shows the count hits so far, the final line does not.
void printProgress(long number, const std::tm& written, const uint32_t* countHits, uint8_t mask) {
  // Two trailing blanks bring "Skipping" to the ten characters of "Processing", so it wipes that
  // word out when the line is redrawn over it.
  const char* verdict = mask == 0 ? "Skipping  " : "Processing ";
  if (countHits != nullptr) {
    consolePrint("\rMsg %ld  %02d.%02d.%02d %02d:%02d  Count: %d %s", number, written.tm_mday,
                 written.tm_mon + 1, written.tm_year, written.tm_hour, written.tm_min,
                 static_cast<int>(*countHits), verdict);
    return;
  }
  consolePrint("\rMsg %ld  %02d.%02d.%02d %02d:%02d %s", number, written.tm_mday,
               written.tm_mon + 1, written.tm_year, written.tm_hour, written.tm_min, verdict);
}

// Walks every message of |base| into |totals|. False when Esc ended it.
bool walkArea(MessageBase& base, char baseType, const RunSettings& settings, RunTotals& totals) {
  bool shortCounters = programFlavor().shortTimeCounters;
  MessageInfo info;
  // An empty area never fills |info|, yet the final progress line prints its time; number - 1 is
  // then 0 and the mask 0.
  info.clear();
  int32_t number = 1;
  uint8_t mask = 0;
  int64_t textLimit = base.textReadLimit();
  beginKeyboardPolling();
  while (base.nextMessage(info) != 0) {
    if (escapePressed()) {
      endKeyboardPolling();
      consolePrint("\nAborted..\n");
      return false;
    }
    // Stripped before classifying and counting, so that "RE: Test" and "Test" are judged alike and
    // share one subject record.
    stripReplyPrefix(info.subject);
    mask = classifyMessage(info, settings);
    if (number % 7 == 0) {
      // Printed before addMessage, so the hits shown are those of the messages before this one.
      printProgress(number, info.writtenTime, settings.countText ? &totals.countHits : nullptr,
                    mask);
    }
    if (mask != 0) addMessage(totals, info, mask, base, baseType, settings, shortCounters);
    ++number;
    // Tested after the message is added: with a limit of 1000, a message taking the total from 900
    // to 1100 still counts whole and is the last. A total of exactly 1000 goes on, and a negative
    // limit means none.
    if (textLimit >= 0 && totals.textBytesRead > textLimit) break;
  }
  endKeyboardPolling();
  printProgress(number - 1, info.writtenTime, nullptr, mask);
  return true;
}

}  // namespace

std::unique_ptr<MessageBase> createBase(const BaseSelection& selection) {
  const std::string& path = selection.basePath;
  switch (selection.baseType) {
    case 'M':
      return std::make_unique<SquishBase>(path);
    case 'J':
      return std::make_unique<JamBase>(path);
    case 'Q':
      return std::make_unique<HudsonBase>(path, selection.boardNumber);
    case 'O':
      return std::make_unique<FidoBase>(path);
    case 'S':
      return std::make_unique<StatDataBase>(path);
    default:
      return nullptr;
  }
}

void runStatistics(const BaseSelection& selection, const RunSettings& settings) {
  consolePrint("Area: ");
  std::unique_ptr<MessageBase> base = createBase(selection);
  printAreaDescription(selection);
  consolePrint("\n");
  if (base == nullptr || base->open() == -1) {
    consolePrint("Can't open area!\n");
    return;
  }
  RunTotals totals;
  if (!walkArea(*base, selection.baseType, settings, totals)) return;
  // The reader is released here, as the steps below work from |totals| alone.
  base.reset();

  consolePrint("\nSorting users...\n");
  sortUsers(totals, settings);
  consolePrint("Sorting subjes...\n");
  sortSubjects(totals, settings);
  consolePrint("Done...\n");
  printReport(totals, selection.baseType, settings, reportSink());
  reportSink().flush();
}

}  // namespace arvelt

#include "app/run_driver.h"

#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "bases/stat_data_base.h"
#include "common/text_sink.h"
#include "console/console.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report.h"
#include "stats/accumulate.h"
#include "walk/area_walk.h"

namespace arvelt {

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

void runStatistics(const BaseSelection& selection, const RunSettings& settings,
                   const WalkPlan* plan) {
  consolePrint("Area: ");
  std::unique_ptr<MessageBase> base = createBase(selection);
  consolePrint("%s", areaDescription(selection).c_str());
  consolePrint("\n");
  if (base == nullptr || base->open() == -1) {
    consolePrint("Can't open area!\n");
    return;
  }
  RunTotals totals;
  WalkPlan machinePlan = planWalk(*base);
  if (!walkArea(*base, selection.baseType, settings, plan != nullptr ? *plan : machinePlan,
                totals)) {
    return;
  }
  base.reset();

  consolePrint("\nSorting users...\n");
  sortUsers(totals, settings);
  sortOrigins(totals, settings);
  consolePrint("Sorting subjes...\n");
  sortSubjects(totals, settings);
  consolePrint("Done...\n");
  if (settings.html || settings.json) {
    // The page and the document convert their texts themselves; the sink
    // passes their bytes on.
    reportSink().setCodepage(0);
    if (settings.html) {
      printHtmlReport(totals, selection, settings, reportSink());
    } else {
      printJsonReport(totals, selection, settings, reportSink());
    }
  } else {
    printReport(totals, selection.baseType, settings, reportSink());
  }
  reportSink().flush();
}

}  // namespace arvelt

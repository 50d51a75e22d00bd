/*
 * Takes a single area from opening to printed report: the base is opened, walked into one set of
 * totals, sorted and printed through the shared report sink. An area list is handed to the node
 * runner instead. The sorting and printing half stands apart, since it needs only finished totals
 * and no open base.
 */
#include "app/run_driver.h"

#include "app/node_run.h"
#include "common/flavor.h"
#include "common/text_sink.h"
#include "console/console.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/origin_tables_ahead.h"
#include "report/report.h"
#include "stats/accumulate.h"
#include "stats/area_tally.h"
#include "walk/area_walk.h"

namespace arvelt {

int runStatistics(const BaseSelection& selection, const RunSettings& settings,
                  const WalkPlan* plan) {
  if (selection.baseType == AREA_LIST_LETTER) return runNodeStatistics(selection, settings, plan);
  consolePrint("Area: ");
  std::unique_ptr<MessageBase> base = createBase(selection);
  consolePrint("%s", areaDescription(selection).c_str());
  consolePrint("\n");
  // A null base is caught first, so open() is called only on a real object.
  if (base == nullptr || base->open() == -1) {
    consoleError("Can't open area!\n");
    return EXIT_CANNOT_OPEN;
  }
  std::string notice = base->openNotice();
  if (!notice.empty()) consolePrint("%s\n", notice.c_str());
  RunTotals totals;
  // Made even when the caller brings a plan, which then takes its place in the walk below.
  WalkPlan machinePlan = planWalk(*base);
  const BaseKind& kind = *baseKindOf(selection);
  // A base whose messages name their areas gets "By area" from its tags
  // when asked for.
  std::unique_ptr<AreaTally> tally;
  if (kind.stores.echoTags && byAreaWanted(settings, false)) {
    tally = std::make_unique<AreaTally>(kind.stores);
  }
  // False means the walk was broken off: no report of partial totals is printed, yet the status is
  // that of a finished run.
  if (!walkArea(*base, kind.stores, settings, plan != nullptr ? *plan : machinePlan, totals,
                tally.get())) {
    return EXIT_RUN_DONE;
  }
  base.reset();
  if (tally != nullptr) totals.areas = tally->figures();
  sortAndPrintReport(totals, selection, settings);
  return EXIT_RUN_DONE;
}

void sortAndPrintReport(RunTotals& totals, const BaseSelection& selection,
                        const RunSettings& settings) {
  consolePrint("\nSorting users...\n");
  // Built before the sorts and kept alive to the end of this function, because the report printers
  // get a pointer to it.
  OriginTablesAhead origins(totals, settings);
  sortUsers(totals, settings);
  consolePrint("Sorting subjes...\n");
  sortSubjects(totals, settings);
  consolePrint("Done...\n");
  switch (settings.reportForm) {
    case ReportForm::kText:
      printReport(totals, *baseKindOf(selection), settings, reportSink(), &origins);
      break;
    case ReportForm::kHtml:
    case ReportForm::kJson:
      // The page and the document convert their texts themselves; the sink
      // passes their bytes on.
      reportSink().setCodepage(0);
      if (settings.reportForm == ReportForm::kHtml) {
        printHtmlReport(totals, selection, settings, reportSink(), &origins);
      } else {
        printJsonReport(totals, selection, settings, reportSink(), &origins);
      }
      break;
  }
  reportSink().flush();
}

}  // namespace arvelt

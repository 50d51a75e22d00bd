/*
 * Turns a node's area list into one report. The list is read and filtered by tag, then the chosen
 * areas are walked in list order, each into fresh totals that are folded into the node's before
 * the next begins. An area that cannot be opened is passed over, while an aborted walk ends the
 * run. Sorting and printing happen once, after the last area.
 */
#include "app/node_run.h"

#include <memory>

#include "app/run_driver.h"
#include "common/flavor.h"
#include "common/letter_case.h"
#include "console/console.h"
#include "stats/node_totals.h"
#include "walk/area_walk.h"

namespace arvelt {

std::vector<AreaListEntry> areasToRead(const AreaList& list, const RunSettings& settings) {
  std::vector<AreaListEntry> chosen;
  for (const AreaListEntry& entry : list.areas) {
    // Without an EchoTag the first test settles it and the tag is not dereferenced. Entries
    // sharing a tag are all kept.
    if (!settings.echoTag || compareNoCase(settings.echoTag->c_str(), entry.tag.c_str()) == 0) {
      chosen.push_back(entry);
    }
  }
  return chosen;
}

AreaOutcome walkListedArea(const AreaListEntry& entry, const RunSettings& settings,
                           const WalkPlan* plan, RunTotals& totals) {
  // The list reader refuses tags with control characters: the tag is
  // safe on the console as it stands.
  consolePrint("Area: %s, %s\n", entry.tag.c_str(), areaDescription(entry.base).c_str());
  std::unique_ptr<MessageBase> base = createBase(entry.base);
  const BaseKind* kind = baseKindOf(entry.base);
  // Files are checked before open() because some readers take missing files for an empty area,
  // which would then count as read.
  if (base == nullptr || !areaFilesPresent(entry.base) || base->open() == -1) {
    consolePrint("Can't open area!\n");
    return AreaOutcome::kNotOpened;
  }
  std::string notice = base->openNotice();
  if (!notice.empty()) consolePrint("%s\n", notice.c_str());
  // Used only when the caller passes no plan.
  WalkPlan machinePlan = planWalk(*base);
  if (!walkArea(*base, kind->stores, settings, plan != nullptr ? *plan : machinePlan, totals)) {
    return AreaOutcome::kAborted;
  }
  consolePrint("\n");
  return AreaOutcome::kCounted;
}

int runNodeStatistics(const BaseSelection& selection, const RunSettings& settings,
                      const WalkPlan* plan) {
  consolePrint("Area: %s\n", areaDescription(selection).c_str());
  AreaList list;
  std::string error;
  if (!readAreaList(selection.basePath, list, error)) {
    consolePrint("%s", error.c_str());
    consolePrint("Can't open area!\n");
    return EXIT_CANNOT_OPEN;
  }
  std::vector<AreaListEntry> areas = areasToRead(list, settings);
  if (areas.empty()) {
    if (settings.echoTag) {
      consolePrint("No area %s in the list\n", settings.echoTag->c_str());
    } else {
      consolePrint("The list holds no area\n");
    }
    consolePrint("Can't open area!\n");
    return EXIT_CANNOT_OPEN;
  }
  bool byArea = byAreaWanted(settings, true);
  RunTotals node;
  int status = EXIT_RUN_DONE;
  for (const AreaListEntry& entry : areas) {
    // The area's own statistics live only until they are added.
    auto area = std::make_unique<RunTotals>();
    AreaOutcome outcome = walkListedArea(entry, settings, plan, *area);
    // The totals gathered so far are dropped unreported, and an earlier kNotOpened no longer shows
    // in the status.
    if (outcome == AreaOutcome::kAborted) return EXIT_RUN_DONE;
    if (outcome == AreaOutcome::kNotOpened) {
      // Sticks for the rest of the run: if the second of three areas fails, the other two are
      // still reported, but EXIT_CANNOT_OPEN is returned.
      status = EXIT_CANNOT_OPEN;
      if (byArea) {
        AreaFigures figures;
        figures.tag = entry.tag;
        figures.opened = false;
        node.areas.push_back(std::move(figures));
      }
      continue;
    }
    if (byArea) node.areas.push_back(figuresOfArea(entry.tag, *area));
    addAreaTotals(node, *area);
  }
  sortAndPrintReport(node, selection, settings);
  return status;
}

}  // namespace arvelt

#include "report/report_sections.h"

#include <algorithm>

namespace arvelt {

namespace {

// One kind of section: the switch that asks for it, whether the run gave
// it anything to show, and whether the JSON document holds it (the top
// tables and the subjects by total are orders of what it lists anyway).
struct SectionEntry {
  SectionKind kind;
  bool (*switchedOn)(const RunSettings& settings);
  bool (*hasContent)(const RunTotals& totals);
  bool inDocument;
};

bool always(const RunTotals&) { return true; }

// In the order of the report. The top tables' switches and lists are in
// their own table (topTables).
constexpr SectionEntry SECTIONS[] = {
    {SectionKind::kSummary, [](const RunSettings& s) { return s.summary; },
     [](const RunTotals& t) { return t.messageCount != 0; }, true},
    {SectionKind::kSortedByName, [](const RunSettings& s) { return s.sortByName; },
     [](const RunTotals& t) { return t.users.count() != 0; }, true},
    {SectionKind::kTopTable, nullptr, nullptr, false},
    {SectionKind::kSubjesByName, [](const RunSettings& s) { return s.subjesByName; },
     [](const RunTotals& t) { return t.subjects.count() != 0; }, true},
    {SectionKind::kSubjesByTotal, [](const RunSettings& s) { return s.subjesByTotal; },
     [](const RunTotals& t) { return t.subjectsByTotal.count() != 0; }, false},
    {SectionKind::kOriginTable, nullptr, nullptr, true},
    {SectionKind::kByDays, [](const RunSettings& s) { return s.byDays; },
     [](const RunTotals& t) { return t.days.count() != 0; }, true},
    {SectionKind::kByWDay, [](const RunSettings& s) { return s.byWDay; },
     [](const RunTotals& t) {
       return *std::max_element(t.timeCounts.weekdayCounts, t.timeCounts.weekdayCounts + 7) > 0;
     },
     true},
    // An hour chart of no message draws nothing, in every form that draws it.
    {SectionKind::kByTime, [](const RunSettings& s) { return s.byTime; }, always, true},
    {SectionKind::kByRecTime, [](const RunSettings& s) { return s.byRecTime; }, always, true},
};

}  // namespace

ReportModel::ReportModel(const RunTotals& totals, const RunSettings& settings, ReportForm form,
                         bool arrivalTimes)
    : figures_(reportFigures(totals)),
      topTables_(topTables(totals, settings)),
      originTables_(originTables(totals, settings)) {
  bool document = form == ReportForm::kJson;
  for (const SectionEntry& entry : SECTIONS) {
    // Only a base that records arrivals has their times to chart.
    if (entry.kind == SectionKind::kByRecTime && !arrivalTimes) continue;
    if (entry.kind == SectionKind::kTopTable) {
      if (document) continue;
      for (const TopTable& table : topTables_) {
        if (table.enabled && table.list.count() != 0) {
          sections_.push_back({SectionKind::kTopTable, &table});
        }
      }
      continue;
    }
    if (entry.kind == SectionKind::kOriginTable) {
      // Off by default and counted only when switched on: the document
      // holds the ones switched on, whatever they found.
      for (const OriginTable& table : originTables_) {
        if (table.enabled && (document || hasOriginContent(table))) {
          sections_.push_back({SectionKind::kOriginTable, nullptr, &table});
        }
      }
      continue;
    }
    bool shown =
        document ? entry.inDocument : entry.switchedOn(settings) && entry.hasContent(totals);
    if (shown) sections_.push_back({entry.kind});
  }
}

void ReportModel::render(SectionRenderer& renderer) const {
  for (const ReportSection& section : sections_) {
    switch (section.kind) {
      case SectionKind::kSummary:
        renderer.summary();
        break;
      case SectionKind::kSortedByName:
        renderer.sortedByName();
        break;
      case SectionKind::kTopTable:
        renderer.topTable(*section.table);
        break;
      case SectionKind::kSubjesByName:
        renderer.subjesByName();
        break;
      case SectionKind::kSubjesByTotal:
        renderer.subjesByTotal();
        break;
      case SectionKind::kOriginTable:
        renderer.originTable(*section.originTable);
        break;
      case SectionKind::kByDays:
        renderer.byDays();
        break;
      case SectionKind::kByWDay:
        renderer.byWDay();
        break;
      case SectionKind::kByTime:
        renderer.byTime();
        break;
      case SectionKind::kByRecTime:
        renderer.byRecTime();
        break;
    }
  }
}

}  // namespace arvelt

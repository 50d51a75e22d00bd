#include "report/report_sections.h"

#include <algorithm>

#include "report/origin_tables_ahead.h"

namespace arvelt {

namespace {

// One kind of section: how a renderer draws it, the switch that asks for
// it, whether the run gave it anything to show, whether the base keeps
// what it counts, and whether the JSON document holds it (the top tables
// and the subjects by total are orders of what it lists anyway).
struct SectionEntry {
  SectionKind kind;
  void (SectionRenderer::*draw)();
  bool (*switchedOn)(const RunSettings& settings);
  bool (*hasContent)(const RunTotals& totals);
  bool (*counted)(BaseStores stores);
  bool inDocument;
};

bool always(const RunTotals&) { return true; }
bool anyBase(BaseStores) { return true; }

// In the order of the report. The top tables' switches and lists are in
// their own table (topTables).
constexpr SectionEntry SECTIONS[] = {
    {SectionKind::kSummary, &SectionRenderer::summary,
     [](const RunSettings& s) { return s.summary; },
     [](const RunTotals& t) { return t.messageCount != 0; }, anyBase, true},
    // The run fills the figures only when the section is asked for, so
    // every form shows them when they are there.
    {SectionKind::kByArea, &SectionRenderer::byArea, [](const RunSettings&) { return true; },
     [](const RunTotals& t) { return !t.areas.empty(); }, anyBase, true},
    {SectionKind::kSortedByName, &SectionRenderer::sortedByName,
     [](const RunSettings& s) { return s.sortByName; },
     [](const RunTotals& t) { return t.users.count() != 0; }, anyBase, true},
    {SectionKind::kTopTable, nullptr, nullptr, nullptr, anyBase, false},
    {SectionKind::kSubjesByName, &SectionRenderer::subjesByName,
     [](const RunSettings& s) { return s.subjesByName; },
     [](const RunTotals& t) { return t.subjects.count() != 0; }, anyBase, true},
    {SectionKind::kSubjesByTotal, &SectionRenderer::subjesByTotal,
     [](const RunSettings& s) { return s.subjesByTotal; },
     [](const RunTotals& t) { return t.subjectsByTotal.count() != 0; }, anyBase, false},
    {SectionKind::kOriginTable, nullptr, nullptr, nullptr, anyBase, true},
    {SectionKind::kByDays, &SectionRenderer::byDays, [](const RunSettings& s) { return s.byDays; },
     [](const RunTotals& t) { return t.days.count() != 0; }, anyBase, true},
    {SectionKind::kByWDay, &SectionRenderer::byWDay, [](const RunSettings& s) { return s.byWDay; },
     [](const RunTotals& t) {
       const int32_t* counts = t.timeCounts.weekdayCounts;
       return *std::max_element(counts, counts + 7) > 0;
     },
     anyBase, true},
    // An hour chart of no message draws nothing, in every form that draws it.
    {SectionKind::kByTime, &SectionRenderer::byTime, [](const RunSettings& s) { return s.byTime; },
     always, anyBase, true},
    {SectionKind::kByRecTime, &SectionRenderer::byRecTime,
     [](const RunSettings& s) { return s.byRecTime; }, always,
     [](BaseStores stores) { return stores.arrivalTimes; }, true},
};

}  // namespace

ReportModel::ReportModel(const RunTotals& totals, const RunSettings& settings, ReportForm form,
                         BaseStores stores, OriginTablesAhead* originsAhead)
    : document_(form == ReportForm::kJson),
      figures_(reportFigures(totals)),
      topTables_(topTables(totals, settings)),
      originsAhead_(originsAhead) {
  if (originsAhead_ == nullptr) originTables_ = originTables(totals, settings);
  bool document = document_;
  for (const SectionEntry& entry : SECTIONS) {
    if (!entry.counted(stores)) continue;
    if (entry.kind == SectionKind::kTopTable) {
      if (document) continue;
      for (const TopTable& table : topTables_) {
        if (table.enabled && table.list.count() != 0) {
          sections_.push_back({SectionKind::kTopTable, nullptr, &table, nullptr});
        }
      }
      continue;
    }
    if (entry.kind == SectionKind::kOriginTable) {
      for (int i = 0; i < ORIGIN_TABLES; ++i) {
        sections_.push_back({SectionKind::kOriginTable, nullptr, nullptr, nullptr, i});
      }
      continue;
    }
    bool shown =
        document ? entry.inDocument : entry.switchedOn(settings) && entry.hasContent(totals);
    if (entry.kind == SectionKind::kByArea) shown = entry.hasContent(totals);
    if (shown) sections_.push_back({entry.kind, entry.draw, nullptr, nullptr});
  }
}

const OriginTable* ReportModel::shownOriginTable(int index) const {
  const std::vector<OriginTable>& tables =
      originsAhead_ != nullptr ? originsAhead_->tables() : originTables_;
  const OriginTable& table = tables[static_cast<std::size_t>(index)];
  // Off by default and counted only when switched on: the document holds
  // the ones switched on, whatever they found.
  return table.enabled && (document_ || hasOriginContent(table)) ? &table : nullptr;
}

std::vector<ReportSection> ReportModel::sections() const {
  std::vector<ReportSection> shown;
  for (ReportSection section : sections_) {
    if (section.kind == SectionKind::kOriginTable) {
      section.originTable = shownOriginTable(section.originIndex);
      if (section.originTable == nullptr) continue;
    }
    shown.push_back(section);
  }
  return shown;
}

void ReportModel::render(SectionRenderer& renderer) const {
  for (const ReportSection& section : sections_) {
    if (section.table != nullptr) {
      renderer.topTable(*section.table);
    } else if (section.kind == SectionKind::kOriginTable) {
      if (const OriginTable* table = shownOriginTable(section.originIndex)) {
        renderer.originTable(*table);
      }
    } else {
      (renderer.*section.draw)();
    }
  }
}

}  // namespace arvelt

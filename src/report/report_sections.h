#ifndef ARVELT_REPORT_REPORT_SECTIONS_H_
#define ARVELT_REPORT_REPORT_SECTIONS_H_

// The report as a list of sections: which sections a run shows and in what
// order, decided once from the settings and the statistics, and walked by
// each form of the report (text, web page, JSON document) through one
// interface. A form differs from another only in how it draws a section.

#include <array>
#include <vector>

#include "bases/base_catalogue.h"
#include "report/origin_tables.h"
#include "report/report_figures.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

// The kinds of section, in the order every report has them.
enum class SectionKind {
  kSummary,
  kByArea,  // of a node's areas, or of a stat data file's echo tags
  kSortedByName,
  kTopTable,  // the five tables of report_figures' topTables, From first
  kSubjesByName,
  kSubjesByTotal,
  kOriginTable,  // the five tables of origin_tables, each when switched on
  kByDays,
  kByWDay,
  kByTime,
  kByRecTime,
};

class SectionRenderer;
class OriginTablesAhead;

struct ReportSection {
  SectionKind kind;
  void (SectionRenderer::*draw)();           // of every kind but the tables below
  const TopTable* table = nullptr;           // kTopTable only
  const OriginTable* originTable = nullptr;  // kOriginTable only, in sections()
  int originIndex = -1;                      // kOriginTable only: its place of the five
};

// Draws the sections of one form of the report: one function per kind.
// Each is called only for a section the list holds.
class SectionRenderer {
 public:
  virtual ~SectionRenderer() = default;
  virtual void summary() = 0;
  virtual void byArea() = 0;
  virtual void sortedByName() = 0;
  virtual void topTable(const TopTable& table) = 0;
  virtual void subjesByName() = 0;
  virtual void subjesByTotal() = 0;
  virtual void originTable(const OriginTable& table) = 0;
  virtual void byDays() = 0;
  virtual void byWDay() = 0;
  virtual void byTime() = 0;
  virtual void byRecTime() = 0;
};

// The sections of one run's report with the figures they show.
class ReportModel {
 public:
  // The sections of the report of |form|: the text and the page show the
  // sections switched on that have something to show; the JSON document
  // holds every statistic the run counted, whatever the switches say.
  // |stores|: what the base keeps of its messages, without which some
  // statistics are not counted at all ("By receive time" needs the
  // arrival times).
  // The origin tables come from |originsAhead| where given, waited for
  // when the first of them is drawn; else they are made here.
  ReportModel(const RunTotals& totals, const RunSettings& settings, ReportForm form,
              BaseStores stores, OriginTablesAhead* originsAhead = nullptr);
  ReportModel(const ReportModel&) = delete;
  ReportModel& operator=(const ReportModel&) = delete;

  const ReportFigures& figures() const { return figures_; }
  // The sections shown, in order (waits for the origin tables).
  std::vector<ReportSection> sections() const;

  // Calls |renderer|'s function of each section, in order.
  void render(SectionRenderer& renderer) const;

 private:
  // The origin table at |index| where it is shown, else nullptr.
  const OriginTable* shownOriginTable(int index) const;

  bool document_;
  ReportFigures figures_;
  std::array<TopTable, 5> topTables_;
  OriginTablesAhead* originsAhead_;
  std::vector<OriginTable> originTables_;  // where none come ahead
  // Every origin table has a place here, shown or not: whether it has
  // anything to show is known once it is made.
  std::vector<ReportSection> sections_;
};

}  // namespace arvelt

#endif  // ARVELT_REPORT_REPORT_SECTIONS_H_

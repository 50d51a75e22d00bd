#ifndef ARVELT_REPORT_ORIGIN_TABLES_AHEAD_H_
#define ARVELT_REPORT_ORIGIN_TABLES_AHEAD_H_

// The five origin tables made ahead, on a thread of their own: the
// origins ranked (sortOrigins), the rows laid out and, for the text
// report, drawn, while the users and the subjects are sorted and the
// report's first sections are drawn. On a large area the tables of nodes
// and of users who wrote have thousands of rows, and making them is as
// long a piece of the report's work as any.

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "report/origin_tables.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

class OriginTablesAhead {
 public:
  // Begins making the tables of |totals| as |settings| asks for them: on a
  // thread where any is switched on and a thread is to be had, else at
  // once. Until tables() the caller may sort the users and the subjects of
  // |totals| and draw the sections before the origin tables, and nothing
  // else of it. |drawsText|: the text report will draw them.
  OriginTablesAhead(RunTotals& totals, const RunSettings& settings, bool drawsText);
  // Waits for the thread.
  ~OriginTablesAhead();
  OriginTablesAhead(const OriginTablesAhead&) = delete;
  OriginTablesAhead& operator=(const OriginTablesAhead&) = delete;

  // The tables, in the order of the report; waits for them the first time.
  const std::vector<OriginTable>& tables();
  // The text report's drawing of |table|, one of tables(), as
  // printOriginTable draws it (code page bytes); nullptr where it was not
  // drawn ahead.
  const std::string* drawnText(const OriginTable& table);

 private:
  void make(RunTotals& totals, const RunSettings& settings, bool drawsText);

  std::thread thread_;
  std::vector<OriginTable> tables_;
  std::array<std::string, ORIGIN_TABLES> texts_;
  std::array<bool, ORIGIN_TABLES> drawn_{};
};

}  // namespace arvelt

#endif  // ARVELT_REPORT_ORIGIN_TABLES_AHEAD_H_

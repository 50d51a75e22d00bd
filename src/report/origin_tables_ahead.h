#ifndef ARVELT_REPORT_ORIGIN_TABLES_AHEAD_H_
#define ARVELT_REPORT_ORIGIN_TABLES_AHEAD_H_

// The five origin tables made ahead, on a thread of their own: the
// origins ranked (sortOrigins) and the rows laid out while the users and
// the subjects are sorted and the report's first sections are drawn. On a
// large area the tables of nodes and of users who wrote have thousands of
// rows, and making them is as long a piece of the report's work as any.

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
  // else of it.
  OriginTablesAhead(RunTotals& totals, const RunSettings& settings);
  // Waits for the thread.
  ~OriginTablesAhead();
  OriginTablesAhead(const OriginTablesAhead&) = delete;
  OriginTablesAhead& operator=(const OriginTablesAhead&) = delete;

  // The tables, in the order of the report; waits for them the first time.
  const std::vector<OriginTable>& tables();

 private:
  std::thread thread_;
  std::vector<OriginTable> tables_;
};

}  // namespace arvelt

#endif  // ARVELT_REPORT_ORIGIN_TABLES_AHEAD_H_

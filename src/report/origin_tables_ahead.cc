#include "report/origin_tables_ahead.h"

#include <functional>
#include <system_error>

#include "stats/accumulate.h"

namespace arvelt {

namespace {

void makeTables(RunTotals& totals, const RunSettings& settings, std::vector<OriginTable>& into) {
  sortOrigins(totals, settings);
  into = originTables(totals, settings);
}

bool anySwitchedOn(const RunSettings& settings) {
  return settings.countsOrigins() || settings.sortByQuoters || settings.sortByOriginal;
}

}  // namespace

OriginTablesAhead::OriginTablesAhead(RunTotals& totals, const RunSettings& settings) {
  if (anySwitchedOn(settings)) {
    // The ranking walks the users while their sorting does: merged in
    // first, the list is only read by both.
    totals.users.settleNow();
    try {
      thread_ = std::thread(makeTables, std::ref(totals), std::cref(settings), std::ref(tables_));
      return;
    } catch (const std::system_error&) {
      // No thread to be had: made here.
    }
  }
  makeTables(totals, settings, tables_);
}

OriginTablesAhead::~OriginTablesAhead() {
  if (thread_.joinable()) thread_.join();
}

const std::vector<OriginTable>& OriginTablesAhead::tables() {
  if (thread_.joinable()) thread_.join();
  return tables_;
}

}  // namespace arvelt

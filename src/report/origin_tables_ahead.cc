#include "report/origin_tables_ahead.h"

#include <functional>
#include <system_error>

#include "common/text_sink.h"
#include "report/text_layout.h"
#include "stats/accumulate.h"

namespace arvelt {

namespace {

bool anySwitchedOn(const RunSettings& settings) {
  return settings.countsOrigins() || settings.sortByQuoters || settings.sortByOriginal;
}

}  // namespace

OriginTablesAhead::OriginTablesAhead(RunTotals& totals, const RunSettings& settings,
                                     bool drawsText) {
  if (anySwitchedOn(settings)) {
    // The ranking walks the users while their sorting does: merged in
    // first, the list is only read by both.
    totals.users.settleNow();
    try {
      thread_ = std::thread(&OriginTablesAhead::make, this, std::ref(totals), std::cref(settings),
                            drawsText);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: made here.
    }
  }
  make(totals, settings, drawsText);
}

OriginTablesAhead::~OriginTablesAhead() {
  if (thread_.joinable()) thread_.join();
}

void OriginTablesAhead::make(RunTotals& totals, const RunSettings& settings, bool drawsText) {
  sortOrigins(totals, settings);
  tables_ = originTables(totals, settings);
  if (!drawsText) return;
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    // The ones the text report shows.
    if (!tables_[i].enabled || !hasOriginContent(tables_[i])) continue;
    TextSink sink(&texts_[i]);
    printOriginTable(tables_[i], RULE_LINE, sink);
    drawn_[i] = true;
  }
}

const std::vector<OriginTable>& OriginTablesAhead::tables() {
  if (thread_.joinable()) thread_.join();
  return tables_;
}

const std::string* OriginTablesAhead::drawnText(const OriginTable& table) {
  const std::vector<OriginTable>& made = tables();
  std::size_t i = static_cast<std::size_t>(&table - made.data());
  return i < made.size() && drawn_[i] ? &texts_[i] : nullptr;
}

}  // namespace arvelt

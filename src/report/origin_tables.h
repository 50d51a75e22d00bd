#ifndef ARVELT_REPORT_ORIGIN_TABLES_H_
#define ARVELT_REPORT_ORIGIN_TABLES_H_

// The five tables of where the mail comes from and who writes what:
// Sorted by Net, Sorted by Node, Programs, Sorted by Quoters and Sorted by
// Original. Their rows and figures are worked out here once, for the text
// report, the web page and the JSON document alike.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text_sink.h"
#include "settings/run_settings.h"
#include "stats/statistics.h"

namespace arvelt {

// The figures of a row, one per column, held in the row itself: the
// tables have a row for every node and every user who wrote.
class RowFigures {
 public:
  static constexpr std::size_t MOST = 3;
  RowFigures(std::initializer_list<int64_t> figures) : count_(figures.size()) {
    std::copy_n(figures.begin(), std::min(count_, MOST), figures_.begin());
    if (count_ > MOST) count_ = MOST;
  }
  std::size_t size() const { return count_; }
  int64_t operator[](std::size_t i) const { return figures_[i]; }
  const int64_t* begin() const { return figures_.data(); }
  const int64_t* end() const { return figures_.data() + count_; }

 private:
  std::array<int64_t, MOST> figures_{};
  std::size_t count_;
};

struct OriginRow {
  // An address, or a stored name or program (raw bytes): in the totals
  // the table is made of, or in its table's addressText.
  std::string_view label;
  RowFigures figures;  // the first ranks the row
  // Programs: the versions and their messages, most first.
  const std::vector<std::pair<std::string, int32_t>>* versions = nullptr;
};

struct OriginTable {
  bool enabled;
  const char* title;                      // "Sorted by Net"
  const char* id;                         // "sorted-by-net", the web page's and the JSON key's stem
  const char* jsonKey;                    // "nets"
  const char* labelTitle;                 // "Net"
  const char* labelKey;                   // the JSON key of the label: "net"
  std::vector<const char*> columnTitles;  // text columns, at most 5 wide
  std::vector<const char*> columnKeys;    // the JSON keys of the figures
  int32_t topCount;
  // Where the base cannot tell (the stat data file): the one line said in
  // place of the table; nullptr where it can.
  const char* cannotTell = nullptr;
  const char* unknownTitle = nullptr;  // "Unknown origin"; nullptr: no such count
  int32_t unknown = 0;
  std::vector<OriginRow> rows;  // every row, ranked; the top count is the renderer's
  // The addresses the rows of nets and nodes are labelled with, one
  // ADDRESS_TEXT_SIZE place each, written once for all three reports.
  std::unique_ptr<char[]> addressText;
};

// How many tables originTables makes.
constexpr int ORIGIN_TABLES = 5;

// The five tables of |totals| as |settings| asks for them, in the order of
// the report.
std::vector<OriginTable> originTables(const RunTotals& totals, const RunSettings& settings);

// Whether |table| has anything to say: rows, unknown messages, or that the
// base cannot tell.
bool hasOriginContent(const OriginTable& table);

// The text report's box table of |table|, with a bar.
void printOriginTable(const OriginTable& table, const char* ruleLine, TextSink& out);

}  // namespace arvelt

#endif  // ARVELT_REPORT_ORIGIN_TABLES_H_

/*
 * Turns the ranked origin and user lists of a run into five tables of labelled rows, and draws a
 * table as a box with a bar per row. originTables calls one builder per table, each filling in its
 * titles, keys and rows; printOriginTable then measures the labels, sizes the columns and writes
 * the rows between horizontal rules. Labels are views, not copies: they point into the totals or
 * into the table's own address text, so the totals must outlive the tables. The ranked lists have
 * to be sorted before originTables runs, since nothing here orders rows.
 */
#include "report/origin_tables.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "report/report.h"
#include "report/report_figures.h"
#include "report/row_buffer.h"

namespace arvelt {

namespace {

// The widest label column, and the width the label and bar columns share
// with the figure columns.
constexpr int LABEL_WIDTH = NAME_LENGTH;
constexpr int TABLE_WIDTH = 68;
constexpr int FIGURE_WIDTH = 7;

std::string_view nameOf(const UserStat& user) {
  // The length is bounded by the array, so a name that fills it with no terminating zero is still
  // read correctly. The view points into |user|.
  return std::string_view(user.name, strnlen(user.name, sizeof(user.name)));
}

// Labels the rows of |table| with the addresses of |stats| (|write| the
// address of one into its place), and adds the figures |figuresOf| each.
template <typename Stat, typename Write, typename FiguresOf>
void addAddressRows(OriginTable& table, const std::vector<const Stat*>& stats, Write write,
                    FiguresOf figuresOf) {
  // One block holds every address, allocated at full size up front because the labels point into
  // it and it must not move. Moving the table hands over the pointer and leaves the characters in
  // place, so the labels stay valid when the table is returned or its vector grows.
  table.addressText = std::make_unique<char[]>(stats.size() * ADDRESS_TEXT_SIZE);
  table.rows.reserve(stats.size());
  char* text = table.addressText.get();
  for (const Stat* stat : stats) {
    std::size_t length = write(*stat, text);
    table.rows.push_back({std::string_view(text, length), figuresOf(*stat)});
    // Steps by a whole place rather than by |length|, so short and long addresses alike start at a
    // multiple of ADDRESS_TEXT_SIZE.
    text += ADDRESS_TEXT_SIZE;
  }
}

// Share of |part| in |whole| in whole percent, truncated.
int64_t percentOf(int64_t part, int64_t whole) { return whole == 0 ? 0 : part * 100 / whole; }

// Fills what all five tables have in common. The unknown count and the cannotTell line keep their
// defaults until a builder or originTables sets them. The titles and keys are kept as pointers, so
// they must be literals or live as long as the table.
OriginTable makeTable(bool enabled, const char* title, const char* id, const char* jsonKey,
                      const char* labelTitle, const char* labelKey,
                      std::vector<const char*> columnTitles, std::vector<const char*> columnKeys,
                      int32_t topCount) {
  OriginTable table;
  table.enabled = enabled;
  table.title = title;
  table.id = id;
  table.jsonKey = jsonKey;
  table.labelTitle = labelTitle;
  table.labelKey = labelKey;
  table.columnTitles = std::move(columnTitles);
  table.columnKeys = std::move(columnKeys);
  table.topCount = topCount;
  return table;
}

OriginTable netTable(const RunTotals& totals, const RunSettings& settings) {
  OriginTable table =
      makeTable(settings.sortByNet, "Sorted by Net", "sorted-by-net", "nets", "Net", "net",
                {"Msgs", "Bytes", "Nodes"}, {"messages", "bytes", "nodes"}, settings.topByNet);
  table.unknownTitle = "Unknown origin";
  table.unknown = totals.origins.unknownOrigin;
  addAddressRows(
      table, totals.origins.netsRanked,
      [](const NetStat& net, char* text) { return writeNet(net.net, text); },
      [](const NetStat& net) {
        // The figures stand in the order of the column titles and keys given above. Messages come
        // first because the first figure scales the bar.
        return RowFigures{net.messages, static_cast<int64_t>(net.bytes), net.nodes};
      });
  return table;
}

OriginTable nodeTable(const RunTotals& totals, const RunSettings& settings) {
  OriginTable table =
      makeTable(settings.sortByNode, "Sorted by Node", "sorted-by-node", "nodes", "Node", "node",
                {"Msgs", "Bytes"}, {"messages", "bytes"}, settings.topByNode);
  table.unknownTitle = "Unknown origin";
  table.unknown = totals.origins.unknownOrigin;
  addAddressRows(
      table, totals.origins.nodesRanked,
      [](const NodeStat& node, char* text) { return writeNode(node.node, text); },
      [](const NodeStat& node) {
        return RowFigures{node.messages, static_cast<int64_t>(node.bytes)};
      });
  return table;
}

OriginTable programTable(const RunTotals& totals, const RunSettings& settings) {
  OriginTable table =
      makeTable(settings.programs, "Programs", "programs", "programs", "Program", "name",
                {"Msgs", "%"}, {"messages", "percent"}, settings.topPrograms);
  table.unknownTitle = "Unknown program";
  table.unknown = totals.origins.unknownProgram;
  table.rows.reserve(totals.origins.programsRanked.size());
  for (const ProgramStat* program : totals.origins.programsRanked) {
    // The percentage is of all messages counted for origins, truncated: 1 of 3 gives 33, and a
    // total of 0 gives 0.
    OriginRow row{program->name,
                  {program->messages, percentOf(program->messages, totals.origins.messages)}};
    // Points at the list in the totals; the box table does not print it.
    row.versions = &program->versions;
    table.rows.push_back(std::move(row));
  }
  return table;
}

OriginTable quoterTable(const RunTotals& totals, const RunSettings& settings) {
  OriginTable table =
      makeTable(settings.sortByQuoters, "Sorted by Quoters", "sorted-by-quoters", "quoters", "Name",
                "name", {"Q%", "From"}, {"quotePercent", "from"}, settings.topByQuoters);
  table.rows.reserve(totals.origins.quoters.size());
  for (const UserStat* user : totals.origins.quoters) {
    table.rows.push_back({nameOf(*user), {quotePercentOf(*user), user->fromCount}});
  }
  return table;
}

OriginTable originalTable(const RunTotals& totals, const RunSettings& settings) {
  OriginTable table = makeTable(settings.sortByOriginal, "Sorted by Original", "sorted-by-original",
                                "original", "Name", "name", {"PerMsg", "From"},
                                {"writtenPerMessage", "from"}, settings.topByOriginal);
  table.rows.reserve(totals.origins.original.size());
  for (const UserStat* user : totals.origins.original) {
    table.rows.push_back(
        {nameOf(*user), {static_cast<int64_t>(originalPerMessage(*user)), user->fromCount}});
  }
  return table;
}

// One rule of the box: |left|, the columns' widths of |rule| bytes split
// by |middle|, and |right|.
void printRule(TextSink& out, const char* ruleLine, char left, char middle, char right,
               int labelWidth, std::size_t figures, int barWidth) {
  // |ruleLine| is copied by length, without looking for a terminating zero, so it must hold at
  // least as many bytes as the widest column drawn from it.
  std::string line(1, left);
  // Four bytes match the rank column of the rows: a number three wide and its full stop.
  line.append(ruleLine, 4);
  line.push_back(middle);
  // The extra byte stands for the space the rows put before the label.
  line.append(ruleLine, static_cast<std::size_t>(labelWidth) + 1);
  for (std::size_t i = 0; i < figures; ++i) {
    line.push_back(middle);
    line.append(ruleLine, FIGURE_WIDTH);
  }
  line.push_back(middle);
  line.append(ruleLine, static_cast<std::size_t>(barWidth));
  line.push_back(right);
  line.push_back('\n');
  out.write(line);
}

}  // namespace

void printOriginTable(const OriginTable& table, const char* ruleLine, TextSink& out) {
  // Does not look at table.enabled; that is for the caller to test. The title line is left open so
  // that the top count can follow on it.
  out.print("\n ---- %s.", table.title);
  if (table.cannotTell != nullptr) {
    out.print("\n  %s\n", table.cannotTell);
    return;
  }
  if (table.topCount != NO_LIMIT) out.print("  Top %u.", static_cast<unsigned>(table.topCount));
  out.print("\n");
  std::size_t longest = std::strlen(table.labelTitle);
  // Every row counts towards the width, including rows that the top count leaves out.
  for (const OriginRow& row : table.rows) longest = std::max(longest, row.label.size());
  int n = static_cast<int>(std::min<std::size_t>(longest, LABEL_WIDTH));
  std::size_t figures = table.columnTitles.size();
  // The bar gets what the label and the figures leave: a label of 20 and three figures give 68 -
  // 20 - 21 = 27 cells. It is held at 0 because printRule converts it to an unsigned length, where
  // a negative width would become huge.
  int b = std::max(0, TABLE_WIDTH - n - FIGURE_WIDTH * static_cast<int>(figures));
  printRule(out, ruleLine, '\xDA', '\xC2', '\xBF', n, figures, b);
  {
    RowBuffer rows(out);
    rows.text("\xB3  \xFC \xB3 ");
    rows.left(table.labelTitle, n);
    for (const char* title : table.columnTitles) {
      rows.text("\xB3 ");
      // The space before the title makes up the seventh byte of FIGURE_WIDTH.
      rows.left(title, FIGURE_WIDTH - 1);
    }
    rows.text("\xB3");
    rows.left(" -> ", b);
    rows.text("\xB3\n");
  }
  printRule(out, ruleLine, '\xC3', '\xC5', '\xB4', n, figures, b);
  {
    // The block ends the life of this buffer before the closing rule is written to the same sink.
    RowBuffer rows(out);
    // Ranks by the first figure. Rows where it is 0 are skipped without using up a rank, and the
    // first row shown sets the scale, so its bar is the full width.
    forEachRankedRow(
        table.rows, table.topCount, [](const OriginRow& row) { return row.figures[0]; },
        [&](int32_t k, const OriginRow& row, int64_t value, uint32_t scale) {
          // With 27 cells and a scale of 200, a value of 50 gives 27 * 50 / 200 = 6 cells,
          // truncated.
          Bar bar = barOf(static_cast<uint32_t>(b), static_cast<uint32_t>(value), scale);
          rows.text("\xB3");
          rows.number(k, 3);
          rows.text(".\xB3 ");
          rows.printableLeft(row.label, n, n);
          for (int64_t figure : row.figures) {
            rows.text("\xB3");
            rows.number(figure, FIGURE_WIDTH);
          }
          rows.text("\xB3");
          rows.fill(bar.cell, bar.cells);
          // Pads the bar to the column's edge. The comparison comes first because the subtraction
          // is unsigned, and barOf returns one cell for a non-zero value even when the width is 0.
          if (b > 0 && static_cast<uint32_t>(b) > bar.cells) rows.fill(' ', b - bar.cells);
          rows.text("\xB3\n");
        });
  }
  printRule(out, ruleLine, '\xC0', '\xC1', '\xD9', n, figures, b);
  if (table.unknownTitle != nullptr && table.unknown != 0) {
    out.print("  %s: %ld\n", table.unknownTitle, static_cast<long>(table.unknown));
  }
}

bool hasOriginContent(const OriginTable& table) {
  // Neither the switch nor the top count plays a part here.
  return table.cannotTell != nullptr || !table.rows.empty() || table.unknown != 0;
}

std::vector<OriginTable> originTables(const RunTotals& totals, const RunSettings& settings) {
  std::vector<OriginTable> tables;
  // The indices used below depend on this order. Every table is built whether or not it is
  // switched on; the switch only travels along in |enabled|.
  tables.push_back(netTable(totals, settings));
  tables.push_back(nodeTable(totals, settings));
  tables.push_back(programTable(totals, settings));
  tables.push_back(quoterTable(totals, settings));
  tables.push_back(originalTable(totals, settings));
  if (!totals.origins.textsKept) {
    // The stat data file keeps the size of each author's text, but no
    // addresses, programs or quotes.
    tables[0].cannotTell = "The stat data file keeps no origin addresses.";
    tables[1].cannotTell = "The stat data file keeps no origin addresses.";
    tables[2].cannotTell = "The stat data file keeps no programs.";
    tables[3].cannotTell = "The stat data file keeps no quotes.";
  }
  return tables;
}

}  // namespace arvelt

/*
 * Draws the user tables of the text report as boxes: one lists every user with all figures and a
 * totals row, the other ranks users by one chosen figure with a bar each. Both print rules and
 * headings directly to the sink and format rows through a RowBuffer in an inner scope, so that
 * leaving the scope flushes the rows before the next rule is printed. Row order is that of the
 * list passed in.
 */
#include "report/user_tables.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "report/report.h"
#include "report/report_figures.h"
#include "report/row_buffer.h"
#include "settings/run_settings.h"

namespace arvelt {

namespace {

// The name as the record keeps it, up to its terminating NUL.
std::string_view nameOf(const UserStat& user) {
  // strnlen stops at the end of the array, so a name that fills it without a NUL is still bounded.
  // The view points into the record and copies nothing.
  return std::string_view(user.name, strnlen(user.name, sizeof(user.name)));
}

}  // namespace

void printNameTable(const SortedList<UserStat>& users, const NameTableSums& sums, int32_t nameWidth,
                    const char* ruleLine, TextSink& out) {
  int w = nameWidth;
  out.print("\n ---- Sorted by name.\n");
  // Column widths are 4, |w| plus a leading blank, 6, 6, 7, 7, 7 and 3. The figure() calls below
  // and the blanks of the TOTAL row repeat them, so a width has to change in all of these places
  // at once.
  out.print(
      "\xDA\xC4\xC4\xC4\xC4\xC2\xC4%.*"
      "s\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF\n",
      w, ruleLine);
  out.print(
      "\xB3  \xFC \xB3 %-*s\xB3 From \xB3  To  \xB3 Total \xB3 Write \xB3 Quote \xB3 Q%%\xB3\n", w,
      "Name");
  out.print(
      "\xC3\xC4\xC4\xC4\xC4\xC5\xC4%.*"
      "s\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4\n",
      w, ruleLine);
  {
    RowBuffer rows(out);
    int number = 1;
    for (std::size_t i = 0; const UserStat* user = users.at(i); ++i, ++number) {
      users.prefetchItem(i + WALK_LOOKAHEAD);
      rows.text("\xB3");
      rows.rowNumber(number);
      rows.text("\xB3 ");
      rows.printableLeft(nameOf(*user), w, w);
      rows.text("\xB3");
      // A figure too wide for its column is scaled: 1234567 in six places becomes " 1234k".
      rows.figure(user->fromCount, 6);
      rows.text("\xB3");
      rows.figure(user->toCount, 6);
      rows.text("\xB3");
      rows.figure(user->total, 7);
      rows.text("\xB3");
      rows.figure(user->writtenBytes, 7);
      rows.text("\xB3");
      rows.figure(user->quotedBytes, 7);
      rows.text("\xB3");
      rows.figure(user->quotePercent, 3);
      rows.text("\xB3\n");
    }
  }
  out.print(
      "\xC3\xC4\xC4\xC4\xC4\xC5\xC4%.*"
      "s\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4\n",
      w, ruleLine);
  {
    RowBuffer total(out);
    total.text("\xB3    \xB3 ");
    total.left("TOTAL:", w);
    total.text("\xB3");
    total.figure(sums.from, 6);
    total.text("\xB3");
    total.figure(sums.to, 6);
    total.text("\xB3       \xB3       \xB3       \xB3   \xB3\n");
  }
  out.print(
      "\xC0\xC4\xC4\xC4\xC4\xC1\xC4%.*"
      "s\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9\n",
      w, ruleLine);
}

void printTopTable(const SortedList<UserStat>& list, const char* columnTitle, TopFigure figure,
                   int32_t nameWidth, int32_t barWidth, const char* ruleLine, int32_t topCount,
                   TextSink& out) {
  int n = nameWidth;
  int b = barWidth;
  int32_t limit = rowLimit(topCount);
  if (topCount != NO_LIMIT) out.print("  Top %u.", static_cast<unsigned>(topCount));
  // The leading newline ends the title line that the caller began.
  out.print("\n\xDA\xC4\xC4\xC4\xC4\xC2\xC4%.*s\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2%.*s\xBF\n", n,
            ruleLine, b, ruleLine);
  out.print("\xB3  \xFC \xB3 %-*s\xB3 %-5s\xB3%-*s\xB3\n", n, "Name", columnTitle, b, " -> ");
  out.print("\xC3\xC4\xC4\xC4\xC4\xC5\xC4%.*s\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5%.*s\xB4\n", n,
            ruleLine, b, ruleLine);
  {
    RowBuffer rows(out);
    int32_t k = 1;
    uint32_t scale = 0;
    // |i| walks the list while |k| counts printed rows, so skipped users neither use up the limit
    // nor leave gaps in the numbering.
    for (std::size_t i = 0; k <= limit; ++i) {
      const UserStat* user = list.at(i);
      if (user == nullptr) break;
      list.prefetchItem(i + WALK_LOOKAHEAD);
      int64_t value = topTableFigure(*user, figure);
      // Set again until a row is printed, so the scale is the first figure that is not 0: for 0,
      // 40, 20 it becomes 0, then 40, and stays 40 for the third user.
      if (k == 1) scale = static_cast<uint32_t>(value);
      if (value == 0) continue;
      Bar bar = barOf(static_cast<uint32_t>(b), static_cast<uint32_t>(value), scale);
      rows.text("\xB3");
      rows.rowNumber(k);
      rows.text("\xB3 ");
      // Not cut: a name wider than the column pushes the row out.
      rows.printableLeft(nameOf(*user), n);
      rows.text("\xB3");
      rows.figure(value, 6);
      rows.text("\xB3");
      // The bar's cells, then blanks up to the column's width.
      rows.fill(bar.cell, bar.cells);
      // Without the test, more cells than |b| would turn the difference into a huge count for
      // fill().
      if (b > 0 && static_cast<uint32_t>(b) > bar.cells) rows.fill(' ', b - bar.cells);
      rows.text("\xB3\n");
      ++k;
    }
  }
  out.print("\xC0\xC4\xC4\xC4\xC4\xC1\xC4%.*s\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC1%.*s\xD9\n", n,
            ruleLine, b, ruleLine);
}

}  // namespace arvelt

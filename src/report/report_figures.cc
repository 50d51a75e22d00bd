#include "report/report_figures.h"

#include <algorithm>
#include <cstddef>
#include <ctime>

#include "settings/run_settings.h"

namespace arvelt {

namespace {

// The row limit of a table printed with no top count.
constexpr int32_t UNLIMITED_ROWS = 32767;

}  // namespace

int32_t rowLimit(int32_t topCount) { return topCount == NO_LIMIT ? UNLIMITED_ROWS : topCount; }

uint32_t barCells(uint32_t width, uint32_t value, uint32_t scale) {
  if (scale == 0) return 0;
  uint64_t cells = static_cast<uint64_t>(width) * value / scale;
  return static_cast<uint32_t>(std::min<uint64_t>(cells, width));
}

std::array<TopTable, 5> topTables(const RunTotals& totals, const RunSettings& settings) {
  // The From table follows its view alone: the view exists only when its
  // switch is on.
  return {{
      {true, "Sorted by From", "To", totals.usersByFrom, "From", TopFigure::kFrom,
       settings.topByFrom},
      {settings.sortByTo, "Sorted by To", "From", totals.usersByTo, " To", TopFigure::kTo,
       settings.topByTo},
      {settings.sortByTotal, "Sorted by Total", nullptr, totals.usersByTotal, "Total",
       TopFigure::kTotal, settings.topByTotal},
      {settings.sortBySize, "Sorted by Size", "To", totals.usersBySize, "Size", TopFigure::kSize,
       settings.topBySize},
      {settings.sortByQPercent, "Sorted by QPercent", "To", totals.usersByQPercent, " Q%",
       TopFigure::kQuotePercent, settings.topByQPercent},
  }};
}

NameTableSums nameTableSums(const SortedList<UserStat>& users) {
  uint32_t fromSum = 0;
  uint32_t toSum = 0;
  for (std::size_t i = 0; const UserStat* user = users.at(i); ++i) {
    users.prefetchItem(i + WALK_LOOKAHEAD);
    fromSum += static_cast<uint32_t>(user->fromCount);
    toSum += static_cast<uint32_t>(user->toCount);
  }
  return {static_cast<int32_t>(fromSum), static_cast<int32_t>(toSum)};
}

ReportFigures reportFigures(const RunTotals& totals) {
  ReportFigures figures;
  figures.newest = totals.days.front();
  figures.oldest = totals.days.back();
  figures.days = daysOfPeriod(totals);
  figures.messagesPerDay = figures.days == 0 ? 0
                                             : static_cast<int64_t>(totals.messageCount) /
                                                   static_cast<int32_t>(figures.days);
  figures.nameSums = nameTableSums(totals.users);
  return figures;
}

int64_t topTableFigure(const UserStat& user, TopFigure figure) {
  // Size is unsigned and stays so; the others are signed counts.
  switch (figure) {
    case TopFigure::kFrom:
      return user.fromCount;
    case TopFigure::kTo:
      return user.toCount;
    case TopFigure::kTotal:
      return user.total;
    case TopFigure::kSize:
      return user.writtenBytes;
    case TopFigure::kQuotePercent:
      return user.quotePercent;
    case TopFigure::kNone:
      break;
  }
  return 0;
}

CalendarSeconds dayStart(const DayStat& day) {
  std::tm date = day.date;
  return normalizeTime(date);
}

uint32_t daysBetween(const DayStat& older, const DayStat& newer) {
  return (dayStart(newer) - dayStart(older)) / DAY_SECONDS;
}

HourChartScale hourChartScale(const int32_t counts[24]) {
  // 64-bit arithmetic: the same results as the 32-bit formulas for any
  // count they can hold, and no overflow beyond.
  int64_t sum = 0;
  int64_t top = 0;
  for (int hour = 0; hour < 24; ++hour) {
    sum += counts[hour];
    top = std::max<int64_t>(top, counts[hour]);
  }
  if (sum == 0) return {0, 0};
  int64_t percent = top * 100 / sum;
  int64_t scaled = (percent + 3) / 4 * 4;
  // Only counters that wrapped past their width can give a chart no
  // message reaches (full 0); it is left out rather than divided by zero.
  return {sum, (scaled * sum + 99) / 100};
}

int64_t hourChartLabel(const HourChartScale& scale, int row) {
  return row * (scale.full * 100 / scale.sum) / HOUR_CHART_ROWS;
}

int64_t hourChartRows(const HourChartScale& scale, int32_t count) {
  return static_cast<int64_t>(count) * HOUR_CHART_ROWS / scale.full;
}

}  // namespace arvelt

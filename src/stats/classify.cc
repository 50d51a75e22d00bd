#include "stats/classify.h"

#include "common/dates.h"
#include "stats/statistics.h"

namespace arvelt {

uint8_t classifyMessage(MessageInfo& info, const RunSettings& settings) {
  if (settings.periodSet) {
    CalendarSeconds written = normalizeTime(info.writtenTime);
    if (written < settings.periodStart || written > settings.periodEnd) return 0;
  }
  if (settings.echoTag && info.areaTag[0] != '\0' &&
      compareNoCase(settings.echoTag->c_str(), info.areaTag) != 0) {
    return 0;
  }
  if (!settings.userName) return settings.statMask;
  // With a user chosen the report pictures that user's correspondence:
  // whom they wrote to and when, and who wrote to them.
  if (compareNoCase(settings.userName->c_str(), info.fromName) == 0) return STAT_TO | STAT_TIME;
  if (compareNoCase(settings.userName->c_str(), info.toName) == 0) return STAT_FROM;
  return 0;
}

}  // namespace arvelt

#include "report/text_layout.h"

#include <algorithm>
#include <cstring>

namespace arvelt {

static_assert(sizeof(RULE_LINE) == 81);

TextLayout textLayout(const RunTotals& totals) {
  // The records, not the lists: the longest text needs no order, and a
  // list nobody walks is never sorted.
  std::size_t name = 0;
  for (const UserStat& user : totals.userRecords) name = std::max(name, std::strlen(user.name));
  std::size_t subject = 0;
  for (const SubjectStat& record : totals.subjectRecords) {
    subject = std::max(subject, std::strlen(record.subject));
  }
  return {static_cast<int32_t>(name), static_cast<int32_t>(std::min<std::size_t>(subject, 60))};
}

}  // namespace arvelt

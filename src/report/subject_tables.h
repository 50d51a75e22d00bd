#ifndef ARVELT_REPORT_SUBJECT_TABLES_H_
#define ARVELT_REPORT_SUBJECT_TABLES_H_

// The report's subject tables: every subject in name order, and the most
// discussed subjects first, each with its number of messages.

#include <cstdint>

#include "common/text_sink.h"
#include "stats/sorted_list.h"
#include "stats/statistics.h"

namespace arvelt {

// Prints "Subjes by name": every subject of |subjects| in list order, cut
// or filled to |subjectWidth| (at most 60). |ruleLine| holds at least
// |subjectWidth| rule characters.
void printSubjectsByName(const SortedList<SubjectStat>& subjects, int32_t subjectWidth,
                         const char* ruleLine, TextSink& out);

// Prints "Subjes by Total": the subjects of |byTotal| in list order, at
// most |topCount| of them unless it is NO_LIMIT.
void printSubjectsByTotal(const SortedList<SubjectStat>& byTotal, int32_t subjectWidth,
                          const char* ruleLine, int32_t topCount, TextSink& out);

}  // namespace arvelt

#endif  // ARVELT_REPORT_SUBJECT_TABLES_H_

#ifndef ARVELT_BASES_STAT_DATA_FORMAT_H_
#define ARVELT_BASES_STAT_DATA_FORMAT_H_

// The record of the stat data file, as its reader takes it and its writer
// makes it. One record, numbers little-endian: area tag (1 to 80
// characters), sender and addressee (up to 36 each) and subject (up to 72),
// each closed by a NUL unless it has its maximum length; then time written
// and time received (unsigned 32-bit seconds since 1970), text size (signed
// 32-bit) and a 32-bit value not used (written as 0). A record whose area
// tag is empty ends the file for the reader.

namespace arvelt {

constexpr int STAT_DATA_TAG_MAX = 80;
constexpr int STAT_DATA_NAME_MAX = 36;
constexpr int STAT_DATA_SUBJECT_MAX = 72;
constexpr int STAT_DATA_NUMBER_SIZE = 4;
// The four numbers behind the texts, and where each lies among them.
constexpr int STAT_DATA_NUMBERS_SIZE = 4 * STAT_DATA_NUMBER_SIZE;
constexpr int STAT_DATA_WRITTEN_OFFSET = 0;
constexpr int STAT_DATA_RECEIVED_OFFSET = 4;
constexpr int STAT_DATA_TEXT_SIZE_OFFSET = 8;
constexpr int STAT_DATA_UNUSED_OFFSET = 12;
// The longest record: every text at its maximum length, so without a NUL.
constexpr int STAT_DATA_RECORD_SIZE_MAX =
    STAT_DATA_TAG_MAX + 2 * STAT_DATA_NAME_MAX + STAT_DATA_SUBJECT_MAX + STAT_DATA_NUMBERS_SIZE;

}  // namespace arvelt

#endif  // ARVELT_BASES_STAT_DATA_FORMAT_H_

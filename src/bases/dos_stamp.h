#ifndef ARVELT_BASES_DOS_STAMP_H_
#define ARVELT_BASES_DOS_STAMP_H_

// The packed DOS date and time some formats keep beside their date texts
// (the arrival stamp of an Opus *.MSG header, Squish's packed dates).

#include <cstdint>
#include <ctime>

namespace arvelt {

// The stamp of |bytes|: a date word (day in bits 0-4, month 5-8, years
// since 1980 9-15) and then a time word (seconds / 2 in bits 0-4, minutes
// 5-10, hours 11-15), both little-endian, as a normalised broken-down time.
// All zero where the date word is 0 (no stamp) or the stamp cannot be
// converted.
std::tm breakDownDosStamp(const uint8_t* bytes);

}  // namespace arvelt

#endif  // ARVELT_BASES_DOS_STAMP_H_

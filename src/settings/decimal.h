#ifndef ARVELT_SETTINGS_DECIMAL_H_
#define ARVELT_SETTINGS_DECIMAL_H_

// Decimal numbers in settings tokens, read the way the C library's atoi and
// strtol read them, but held within limits so hostile digits cannot overflow.

#include <cstdint>

namespace arvelt {

// Reads leading white space, an optional sign and digits, as strtol with
// base 10 does. Sets |*end| after the last digit, or to |text| when no
// digits stand (the value is then 0). A value above |limit| is held at
// |limit|, one below -|limit| - 1 at -|limit| - 1 (so INT32_MAX gives the
// whole 32-bit range). |limit| is positive; |end| may be null.
int32_t readDecimal(const char* text, const char** end, int32_t limit);

// atoi: readDecimal held within the 32-bit range.
int32_t readAtoi(const char* text);

}  // namespace arvelt

#endif  // ARVELT_SETTINGS_DECIMAL_H_

#include "settings/decimal.h"

#include <cstdint>

namespace arvelt {

namespace {

// White space as isspace sees it in the "C" locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t readDecimal(const char* text, const char** end, int32_t limit) {
  const char* p = text;
  while (isSpace(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!isDigit(*p)) {
    if (end != nullptr) *end = text;
    return 0;
  }
  int64_t bound = negative ? static_cast<int64_t>(limit) + 1 : limit;
  int64_t value = 0;
  for (; isDigit(*p); ++p) {
    // Keep reading past the bound so that |end| lands after every digit.
    if (value <= bound) value = value * 10 + (*p - '0');
  }
  if (value > bound) value = bound;
  if (end != nullptr) *end = p;
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t readAtoi(const char* text) { return readDecimal(text, nullptr, INT32_MAX); }

}  // namespace arvelt

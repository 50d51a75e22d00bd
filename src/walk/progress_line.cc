#include "walk/progress_line.h"

#include <cstring>

#include "common/dates.h"
#include "console/console.h"

namespace arvelt {

namespace {

// "00" to "99", two characters each: numbers are written two digits a
// step, half the divisions of one digit at a time.
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// |value| as printf's "%0<width>d" (or "%ld" with |width| 0) writes it:
// the sign, zeros up to |width| characters in all, the digits.
char* putNumber(char* out, long long value, int width) {
  char digits[24];
  int count = sizeof(digits);  // the digits fill |digits| from its end
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  while (magnitude >= 100) {
    const char* pair = DIGIT_PAIRS + 2 * (magnitude % 100);
    magnitude /= 100;
    digits[--count] = pair[1];
    digits[--count] = pair[0];
  }
  if (magnitude >= 10) {
    digits[--count] = DIGIT_PAIRS[2 * magnitude + 1];
    digits[--count] = DIGIT_PAIRS[2 * magnitude];
  } else {
    digits[--count] = static_cast<char>('0' + magnitude);
  }
  int length = static_cast<int>(sizeof(digits)) - count;
  if (value < 0) *out++ = '-';
  for (int pad = width - length - (value < 0 ? 1 : 0); pad > 0; --pad) *out++ = '0';
  std::memcpy(out, digits + count, static_cast<std::size_t>(length));
  return out + length;
}

// putNumber with |width| 2: a field of the date or the time, which is
// nearly always from 0 to 99, written without the general loop.
char* putTwoDigits(char* out, int value) {
  if (value < 0 || value > 99) return putNumber(out, value, 2);
  std::memcpy(out, DIGIT_PAIRS + 2 * value, 2);
  return out + 2;
}

char* putText(char* out, const char* text) {
  std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

std::string_view formatProgressLine(char* buffer, long number, const std::tm& written,
                                    const uint32_t* countHits, uint8_t mask) {
  char* out = putText(buffer, "\rMsg ");
  out = putNumber(out, number, 0);
  out = putText(out, "  ");
  out = putTwoDigits(out, written.tm_mday);
  *out++ = '.';
  // The month as the int it has always been computed in, wrapping.
  out = putTwoDigits(out, static_cast<int>(static_cast<unsigned>(written.tm_mon) + 1u));
  *out++ = '.';
  out = putTwoDigits(out, shortYear(written.tm_year));
  *out++ = ' ';
  out = putTwoDigits(out, written.tm_hour);
  *out++ = ':';
  out = putTwoDigits(out, written.tm_min);
  if (countHits != nullptr) {
    out = putText(out, "  Count: ");
    out = putNumber(out, static_cast<int>(*countHits), 0);
  }
  *out++ = ' ';
  out = putText(out, mask == 0 ? "Skipping  " : "Processing ");
  return std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

void printProgress(long number, const std::tm& written, const uint32_t* countHits, uint8_t mask) {
  if (!consoleShowsProgress()) return;
  char buffer[PROGRESS_LINE_SIZE];
  consoleProgress(formatProgressLine(buffer, number, written, countHits, mask));
}

void printFinalProgress(long number, const std::tm& written, uint8_t mask) {
  char buffer[PROGRESS_LINE_SIZE];
  consoleFinalProgress(formatProgressLine(buffer, number, written, nullptr, mask));
}

}  // namespace arvelt

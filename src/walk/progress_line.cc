#include "walk/progress_line.h"

#include <cstring>

#include "common/dates.h"
#include "console/console.h"

namespace arvelt {

namespace {

// |value| as printf's "%0<width>d" (or "%ld" with |width| 0) writes it:
// the sign, zeros up to |width| characters in all, the digits.
char* putNumber(char* out, long long value, int width) {
  char digits[24];
  int count = 0;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *out++ = '-';
  for (int pad = width - count - (value < 0 ? 1 : 0); pad > 0; --pad) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// putNumber with |width| 2: a field of the date or the time, which is
// nearly always from 0 to 99, written without the general loop.
char* putTwoDigits(char* out, int value) {
  if (value < 0 || value > 99) return putNumber(out, value, 2);
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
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
  char buffer[PROGRESS_LINE_SIZE];
  consoleWrite(formatProgressLine(buffer, number, written, countHits, mask));
}

}  // namespace arvelt

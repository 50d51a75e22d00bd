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
  out = putNumber(out, written.tm_mday, 2);
  *out++ = '.';
  // The month as the int it has always been computed in, wrapping.
  out = putNumber(out, static_cast<int>(static_cast<unsigned>(written.tm_mon) + 1u), 2);
  *out++ = '.';
  out = putNumber(out, shortYear(written.tm_year), 2);
  *out++ = ' ';
  out = putNumber(out, written.tm_hour, 2);
  *out++ = ':';
  out = putNumber(out, written.tm_min, 2);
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

#include "common/letter_case.h"

namespace arvelt {

namespace {

// 'A' to 'Z' folded to 'a' to 'z'; every other byte as it is.
int foldByte(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

int compareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    int difference = foldByte(*x) - foldByte(*y);
    if (difference != 0 || *x == 0) return difference;
  }
}

int compareNoCasePrefix(const char* a, const char* b, std::size_t length) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < length; ++i) {
    int difference = foldByte(x[i]) - foldByte(y[i]);
    if (difference != 0 || x[i] == 0) return difference;
  }
  return 0;
}

}  // namespace arvelt

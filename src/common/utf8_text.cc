#include "common/utf8_text.h"

#include <iconv.h>

#include <array>
#include <cstddef>

namespace arvelt {

namespace {

// The UTF-8 of each byte 0x80 to 0xFF of one code page.
using UpperHalf = std::array<std::string, 128>;

UpperHalf makeUpperHalf(const char* codepage) {
  UpperHalf table;
  table.fill("?");
  iconv_t converter = iconv_open("UTF-8", codepage);
  if (converter == reinterpret_cast<iconv_t>(-1)) return table;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof(out);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
      table[byte - 0x80].assign(out, sizeof(out) - outLeft);
    }
  }
  iconv_close(converter);
  return table;
}

const UpperHalf& upperHalf(int codepage) {
  static const UpperHalf cp437 = makeUpperHalf("CP437");
  static const UpperHalf cp866 = makeUpperHalf("CP866");
  return codepage == 866 ? cp866 : cp437;
}

}  // namespace

void appendAsUtf8(std::string& out, std::string_view text, int codepage) {
  const UpperHalf& table = upperHalf(codepage);
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.append(table[byte - 0x80]);
    }
  }
}

}  // namespace arvelt

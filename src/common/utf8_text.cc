/*
 * Converts code page text to UTF-8 through a table per code page, built by the platform's
 * converter on first use and only read afterwards. Paths first pass a whole-string UTF-8 check, so
 * a single malformed sequence sends the entire path through the table.
 */
#include "common/utf8_text.h"

#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace arvelt {

namespace {

// The UTF-8 of each byte 0x80 to 0xFF of one code page.
using UpperHalf = std::array<std::string, 128>;

UpperHalf makeUpperHalf(const char* codepage) {
  UpperHalf table;
  // Entries start as '?', so a missing converter or a byte it rejects still yields a visible
  // character.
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
    // Returns the converter to its initial state, so a failed byte leaves nothing behind for the
    // next one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
      table[byte - 0x80].assign(out, sizeof(out) - outLeft);
    }
  }
  iconv_close(converter);
  return table;
}

const UpperHalf& upperHalf(int codepage) {
  // Both tables are built on the first call, whichever page is asked for.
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

bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    // The smallest code point that needs this length. E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    uint32_t low = 0x80;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    // Keeps the lead's payload bits: for C3 A9 the mask is 0x1F, giving 3, and the next byte makes
    // it 0xE9.
    uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

void appendPathAsUtf8(std::string& out, std::string_view path, int codepage) {
  if (isUtf8(path)) {
    out.append(path);
  } else {
    appendAsUtf8(out, path, codepage);
  }
}

}  // namespace arvelt

#ifndef ARVELT_COMMON_UTF8_TEXT_H_
#define ARVELT_COMMON_UTF8_TEXT_H_

// Names, subjects and tags as UTF-8 for the HTML and JSON reports: each
// byte of the PC's code page (CP437, or CP866 in Russian-speaking
// networks) becomes its UTF-8 character, through a table made once from
// the platform's converter, the same one the text sink uses.

#include <string>
#include <string_view>

namespace arvelt {

// Appends |text| to |out| converted from code page 866 when |codepage| is
// 866, else from code page 437. Bytes below 0x80, control bytes included,
// are copied as they are; an upper byte the converter does not know
// becomes '?'.
void appendAsUtf8(std::string& out, std::string_view text, int codepage);

// Whether |text| is well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view text);

// Appends a path given on the command line to |out|. A path names a file
// of this system, so it is kept as typed when it is UTF-8 already; only
// other bytes are read in the code page, as appendAsUtf8 reads them.
void appendPathAsUtf8(std::string& out, std::string_view path, int codepage);

}  // namespace arvelt

#endif  // ARVELT_COMMON_UTF8_TEXT_H_

#include "report/html_page.h"

#include <charconv>
#include <cstdio>

#include "common/utf8_text.h"

namespace arvelt {

HtmlPage& HtmlPage::operator<<(int64_t number) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), number);
  html_.append(digits, result.ptr);
  return *this;
}

HtmlPage& HtmlPage::figure(int64_t number) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), number);
  const char* start = digits + (number < 0 ? 1 : 0);
  html_.append(digits, static_cast<size_t>(start - digits));
  // A thin space (U+2009) before each group of three digits from the end.
  for (const char* at = start; at != result.ptr; ++at) {
    if (at != start && (result.ptr - at) % 3 == 0) html_.append("\xE2\x80\x89");
    html_ += *at;
  }
  return *this;
}

HtmlPage& HtmlPage::text(std::string_view bytes) {
  appendHtmlText(html_, bytes, codepage_);
  return *this;
}

HtmlPage& HtmlPage::date(const std::tm& t) {
  // Widened: the fields of a date that could not be converted may hold
  // anything.
  char digits[48];
  std::snprintf(digits, sizeof(digits), "%04lld-%02lld-%02d", t.tm_year + 1900LL, t.tm_mon + 1LL,
                t.tm_mday);
  html_.append(digits);
  return *this;
}

namespace {

// Appends UTF-8 |utf8| to |page| escaped as appendHtmlText says.
void appendEscapedHtml(std::string& page, const std::string& utf8) {
  // The converted upper half holds no byte below 0x80, so only the ASCII
  // bytes need looking at.
  for (char c : utf8) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        page += "&amp;";
        break;
      case '<':
        page += "&lt;";
        break;
      case '>':
        page += "&gt;";
        break;
      case '"':
        page += "&quot;";
        break;
      case '\'':
        page += "&#39;";
        break;
      default:
        page += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
  }
}

}  // namespace

void appendHtmlText(std::string& page, std::string_view text, int codepage) {
  std::string utf8;
  appendAsUtf8(utf8, text, codepage);
  appendEscapedHtml(page, utf8);
}

std::string htmlPathText(std::string_view path, int codepage) {
  std::string utf8;
  appendPathAsUtf8(utf8, path, codepage);
  std::string out;
  appendEscapedHtml(out, utf8);
  return out;
}

std::string htmlText(std::string_view text, int codepage) {
  std::string out;
  appendHtmlText(out, text, codepage);
  return out;
}

void openHtmlSection(HtmlPage& page, const char* id, const char* title, const std::string& note) {
  page.addSection(id, title);
  page << "<section id=\"" << id << "\">\n<h2>" << title;
  if (!note.empty()) page << " <span class=\"note\">" << note << "</span>";
  page << "</h2>\n";
}

}  // namespace arvelt

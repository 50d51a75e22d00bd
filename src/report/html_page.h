#ifndef ARVELT_REPORT_HTML_PAGE_H_
#define ARVELT_REPORT_HTML_PAGE_H_

// Writing the web page of the report: markup of the page's own, numbers
// and dates, and every stored or given text escaped and converted to
// UTF-8, so that none of them can become markup.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace arvelt {

// Appends |text| (bytes of code page |codepage|: 866, else 437) to |page|
// as HTML text: UTF-8, with & < > " ' as character references and every
// control byte (below 0x20, and 0x7F) as '?', so that no stored text can
// become markup or reach a terminal.
void appendHtmlText(std::string& page, std::string_view text, int codepage);

// |text| as appendHtmlText writes it.
std::string htmlText(std::string_view text, int codepage);

// A text that names a file of this system, such as the area's path: kept
// as typed where it is UTF-8 already (see appendPathAsUtf8), then escaped
// as appendHtmlText escapes.
std::string htmlPathText(std::string_view path, int codepage);

// The page as it grows, with the code page its stored texts are in.
class HtmlPage {
 public:
  explicit HtmlPage(int codepage) : codepage_(codepage) { html_.reserve(1 << 16); }

  // Markup of the page's own, written as it is.
  HtmlPage& operator<<(std::string_view markup) {
    html_.append(markup);
    return *this;
  }
  HtmlPage& operator<<(int64_t number);
  HtmlPage& operator<<(int32_t number) { return *this << static_cast<int64_t>(number); }
  HtmlPage& operator<<(uint32_t number) { return *this << static_cast<int64_t>(number); }

  // A figure of the report, its thousands separated by a thin space
  // ("200 000"), as a reader of the page expects it; the numbers of the
  // markup itself (sizes, places) go through operator<<.
  HtmlPage& figure(int64_t number);

  // A stored or given text, escaped.
  HtmlPage& text(std::string_view bytes);

  // A date as ISO 8601, the form web pages and their readers expect.
  HtmlPage& date(const std::tm& t);

  // Puts |markup| in at byte |at| of the page written so far.
  void insert(std::size_t at, std::string_view markup) { html_.insert(at, markup); }

  // A section of the page, as openHtmlSection opened it: its id and its
  // heading, for the table of contents.
  struct Section {
    std::string id;
    std::string title;
  };
  void addSection(std::string id, std::string title) {
    sections_.push_back({std::move(id), std::move(title)});
  }
  const std::vector<Section>& sections() const { return sections_; }

  const std::string& html() const { return html_; }
  void clear() { html_.clear(); }
  int codepage() const { return codepage_; }

 private:
  std::string html_;
  int codepage_;
  std::vector<Section> sections_;
};

// Opens <section id="|id|"> with its heading |title|; |note| (markup,
// already escaped) stands beside the title when not empty.
void openHtmlSection(HtmlPage& page, const char* id, const char* title, const std::string& note);

}  // namespace arvelt

#endif  // ARVELT_REPORT_HTML_PAGE_H_

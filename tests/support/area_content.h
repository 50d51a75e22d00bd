#ifndef ARVELT_TESTS_SUPPORT_AREA_CONTENT_H_
#define ARVELT_TESTS_SUPPORT_AREA_CONTENT_H_

// Deterministic, realistic echomail for sample areas and benchmarks: names,
// replies with quotes, kludges, tear and origin lines, SEEN-BY and PATH.

#include <cstdint>
#include <ctime>
#include <string>

namespace arvelt::testing {

struct ContentOptions {
  uint64_t seed = 1;
  int users = 12;            // distinct author names
  int subjects = 8;          // distinct subjects (replies add "Re: ")
  int textBytes = 600;       // typical text size
  uint32_t firstSecond = 0;  // written times start here (calendar seconds)
  uint32_t spanSeconds = 0;  // and spread over this many seconds
  std::string areaTag = "ARVELT.SAMPLE";
  // Authors and subjects in turn (message n has author and subject n - 1,
  // modulo their counts) instead of at random, so that an area of enough
  // messages holds every name and subject.
  bool everyName = false;
};

struct GeneratedMessage {
  std::string areaTag;
  std::string from;
  std::string to;
  std::string subject;
  uint32_t writtenSeconds = 0;   // calendar seconds
  uint32_t receivedSeconds = 0;  // calendar seconds
  std::string ftsDate;           // "03 Jun 96  00:24:24"
  std::string controlInfo;       // ^A kludges without line ends (Squish style)
  std::string text;              // CR-ended lines; kludges first
};

class AreaContent {
 public:
  explicit AreaContent(const ContentOptions& options);

  // The next message of the area, written at a random time of the span.
  GeneratedMessage next();

 private:
  uint64_t random();
  int below(int limit) { return static_cast<int>(random() % static_cast<uint64_t>(limit)); }
  std::string userName(int index) const;
  std::string subjectText(int index) const;
  std::string bodyLine();

  ContentOptions options_;
  uint64_t state_;
  uint32_t number_ = 0;
};

// "DD Mon YY  HH:MM:SS" of calendar seconds.
std::string ftsDateText(uint32_t seconds);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_AREA_CONTENT_H_

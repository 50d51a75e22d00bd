/*
 * Builds made-up echomail for tests from one seeded generator, so the same options repeat the same
 * choices. A caller constructs AreaContent and calls next() for each message; it draws people,
 * subject, times and text, and the helpers turn the drawn indexes into names and words. The draws
 * share state_, so a draw added, removed or moved changes what follows it, in this message and in
 * later ones. The user and subject counts must be at least 1, as both serve as divisors.
 */
#include "support/area_content.h"

#include <cstdio>

#include "common/dates.h"

namespace arvelt::testing {

namespace {

// The order and number of the words in these tables decide what a seed produces, so an edit here
// changes generated content.
const char* const FIRST_NAMES[] = {"Alex",  "Boris", "Clara", "Dmitri", "Elena", "Frank",
                                   "Greta", "Hanna", "Ivan",  "Jonas",  "Karin", "Lukas",
                                   "Marta", "Nils",  "Olga",  "Pavel",  "Quinn", "Rosa"};
const char* const LAST_NAMES[] = {"Abend",   "Brook",  "Carver", "Dunmore", "Eskola", "Falk",
                                  "Gorsky",  "Holm",   "Ivers",  "Jarvik",  "Kessel", "Lund",
                                  "Moravec", "Nordin", "Osk",    "Petrov",  "Quist",  "Rask"};
const char* const SUBJECT_WORDS[] = {"modem", "tosser",  "nodelist", "BBS",    "echomail",
                                     "point", "netmail", "binkley",  "squish", "uplink",
                                     "crash", "poll",    "mailer",   "zone",   "config"};
const char* const BODY_WORDS[] = {"the",     "modem",  "works",   "again", "after", "I",
                                  "changed", "init",   "string",  "and",   "my",    "uplink",
                                  "sent",    "mail",   "tonight", "with",  "new",   "nodelist",
                                  "but",     "tosser", "still",   "drops", "dupes", "somehow"};

template <typename T, std::size_t N>
constexpr int countOf(const T (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

std::string ftsDateText(uint32_t seconds) {
  static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t = secondsToTimeCopy(seconds);
  char text[32];
  // Gives 19 characters, which leaves room for a NUL in a 20-byte date field. The year 2024 is
  // held as tm_year 124 and prints as 24.
  std::snprintf(text, sizeof(text), "%02d %s %02d  %02d:%02d:%02d", t.tm_mday, MONTHS[t.tm_mon],
                t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

AreaContent::AreaContent(const ContentOptions& options)
    : options_(options), state_(options.seed * 0x9E3779B97F4A7C15ull + 1) {}

uint64_t AreaContent::random() {
  // splitmix64: small, fast and the same on every machine.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// First names repeat every 18 indexes, and index / 18 then moves the last name on by one, so the
// first 18 * 18 = 324 names are distinct. Index 2 gives Clara Kessel, index 20 gives Clara Lund,
// and index 324 starts over as Alex Abend 1.
std::string AreaContent::userName(int index) const {
  std::string name = std::string(FIRST_NAMES[index % countOf(FIRST_NAMES)]) + " " +
                     LAST_NAMES[(index * 5 + index / countOf(FIRST_NAMES)) % countOf(LAST_NAMES)];
  int round = index / (countOf(FIRST_NAMES) * countOf(LAST_NAMES));
  if (round > 0) {
    name += ' ';
    name += std::to_string(round);
  }
  return name;
}

// Reads the index as two base-15 digits, low digit first: 17 gives words 2 and 1, "Nodelist
// tosser". From 225 on, a round number keeps the subjects apart.
std::string AreaContent::subjectText(int index) const {
  std::string subject = std::string(SUBJECT_WORDS[index % countOf(SUBJECT_WORDS)]) + " " +
                        SUBJECT_WORDS[(index / countOf(SUBJECT_WORDS)) % countOf(SUBJECT_WORDS)];
  subject[0] =
      static_cast<char>(subject[0] >= 'a' && subject[0] <= 'z' ? subject[0] - 32 : subject[0]);
  int round = index / (countOf(SUBJECT_WORDS) * countOf(SUBJECT_WORDS));
  if (round > 0) subject += " #" + std::to_string(round);
  return subject;
}

std::string AreaContent::bodyLine() {
  std::string line;
  // Five to thirteen words, so a line is not empty and the filling loop in next() ends.
  int words = 5 + below(9);
  for (int i = 0; i < words; ++i) {
    if (i > 0) line += ' ';
    line += BODY_WORDS[below(countOf(BODY_WORDS))];
  }
  return line + ".";
}

GeneratedMessage AreaContent::next() {
  GeneratedMessage message;
  ++number_;
  message.areaTag = options_.areaTag;
  int author = below(options_.users);
  // One value more than there are users; the extra one stands for "All".
  int recipient = below(options_.users + 1);
  int subject = below(options_.subjects);
  if (options_.everyName) {
    // The draws above still happen, so the rest of the message is the same.
    author = static_cast<int>((number_ - 1) % static_cast<uint32_t>(options_.users));
    subject = static_cast<int>((number_ - 1) % static_cast<uint32_t>(options_.subjects));
  }
  message.from = userName(author);
  message.to = recipient == options_.users ? "All" : userName(recipient);
  bool reply = below(3) != 0;
  message.subject = (reply ? "Re: " : "") + subjectText(subject);

  // A zero span draws no number, so the later draws differ from those of an area with a span.
  uint64_t offset = options_.spanSeconds == 0 ? 0 : random() % options_.spanSeconds;
  message.writtenSeconds = options_.firstSecond + static_cast<uint32_t>(offset);
  message.receivedSeconds = message.writtenSeconds + static_cast<uint32_t>(below(7200));
  message.ftsDate = ftsDateText(message.writtenSeconds);

  char msgid[64];
  std::snprintf(msgid, sizeof(msgid), "\x01MSGID: 2:5020/%d %08x", 100 + author,
                static_cast<unsigned>(random()));
  message.controlInfo = std::string(msgid) + "\x01PID: GenTosser 1.0";
  if (reply) message.controlInfo += "\x01REPLY: 2:5020/1 0badcafe";

  std::string text = "AREA:" + options_.areaTag + "\r";
  // Stored messages keep their kludges in the text, each on its own line.
  text += std::string(msgid) + "\r\x01PID: GenTosser 1.0\r";
  if (reply) {
    std::string initials = message.to.substr(0, 1);
    text += "Hello " + message.to + "!\r\r";
    int quotes = 1 + below(4);
    for (int i = 0; i < quotes; ++i) text += " " + initials + "> " + bodyLine() + "\r";
    text += "\r";
  }
  // For textBytes 600 the target is 300 to 900. It counts the lines already in the text, but not
  // the tear, origin and path lines added below.
  std::size_t target = options_.textBytes / 2 + below(options_.textBytes + 1);
  while (text.size() < target) text += bodyLine() + "\r";
  text += "\r--- GenTosser 1.0\r * Origin: Sample Point BBS (2:5020/" +
          std::to_string(100 + author) + ")\r";
  text += "SEEN-BY: 5020/1 100 101 102 103 104\r\x01PATH: 5020/1\r";
  message.text = text;
  return message;
}

}  // namespace arvelt::testing

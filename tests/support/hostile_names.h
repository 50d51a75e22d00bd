#ifndef ARVELT_TESTS_SUPPORT_HOSTILE_NAMES_H_
#define ARVELT_TESTS_SUPPORT_HOSTILE_NAMES_H_

// A small *.MSG area whose names and subjects carry markup, entity and
// terminal escape texts, for the reports meant for web pages and programs:
// none of them may become markup, and each must come back as it was stored.

#include <string>
#include <vector>

namespace arvelt::testing {

// The hostile texts, each as stored (CP437 bytes). Every one is used as a
// sender, as a recipient and as a subject; the last one holds CP437 letters.
const std::vector<std::string>& hostileNames();

// Writes one message per hostile text into |directory| (which must exist):
// message i comes from hostileNames()[i], goes to the next one and has it
// as its subject, written on day i + 1 of March 2024 at i o'clock, by the
// program of that name (its PID kludge; the tear line names the next one)
// from 2:5020/(i + 1), whose Origin line holds the name too.
void writeHostileNamesArea(const std::string& directory);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_HOSTILE_NAMES_H_

// Writes the hostile-names area into the directory given as the argument
// (which must exist) and prints each hostile text, as stored, in hex on a
// line of its own, for the checks of the web page in a real browser.

#include <cstdio>

#include "support/hostile_names.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_hostile_names_area DIRECTORY\n");
    return 2;
  }
  arvelt::testing::writeHostileNamesArea(argv[1]);
  for (const std::string& name : arvelt::testing::hostileNames()) {
    for (unsigned char byte : name) std::printf("%02x", byte);
    std::printf("\n");
  }
  return 0;
}

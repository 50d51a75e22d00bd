// Writes damaged areas for a run of the built program over each: valid
// areas of every format from the test writers, each damaged at random
// (truncated, bytes flipped or replaced, hostile sizes and offsets, cut or
// inserted stretches). Deterministic from the seed.
//
//   make_damaged_areas DIRECTORY COUNT [SEED]
//
// Area i goes to DIRECTORY/i, with the command-line arguments that select
// it in DIRECTORY/i.args (one a line) and what was done in DIRECTORY/i.damage.
// fuzz/run_damaged_areas.sh runs the program over them.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/hostile_areas.h"

namespace {

using arvelt::testing::ALL_AREA_FORMATS;
using arvelt::testing::AreaFormat;
using arvelt::testing::AreaImage;
using arvelt::testing::DamageRandom;

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_damaged_areas DIRECTORY COUNT [SEED]\n");
    return 2;
  }
  std::string root = argv[1];
  int count = std::atoi(argv[2]);
  uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  mkdir(root.c_str(), 0755);
  DamageRandom random(seed);
  for (int i = 0; i < count; ++i) {
    AreaFormat format = ALL_AREA_FORMATS[i % 5];
    int messages = 1 + static_cast<int>(random.below(12));
    AreaImage area = arvelt::testing::validArea(format, messages, random.next(),
                                                100 + static_cast<int>(random.below(900)));
    std::string damage = arvelt::testing::damageRandomly(area, random);
    std::string directory = root + "/" + std::to_string(i);
    mkdir(directory.c_str(), 0755);
    arvelt::testing::writeArea(area, directory);
    std::string arguments;
    for (const std::string& argument : arvelt::testing::areaArguments(area, directory)) {
      arguments += argument + "\n";
    }
    if (!writeText(directory + ".args", arguments) ||
        !writeText(directory + ".damage",
                   std::string(arvelt::testing::areaFormatName(format)) + ": " + damage + "\n")) {
      std::fprintf(stderr, "make_damaged_areas: cannot write %s\n", directory.c_str());
      return 1;
    }
  }
  return 0;
}

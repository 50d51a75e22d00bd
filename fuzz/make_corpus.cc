// Writes the seed corpora of the fuzz targets, one directory per target
// under the given directory, from the test writers:
//
//   make_corpus fuzz/corpus

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/hostile_input.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIRECTORY\n");
    return 2;
  }
  std::string root = argv[1];
  mkdir(root.c_str(), 0755);
  for (arvelt::testing::FuzzTarget target : arvelt::testing::ALL_FUZZ_TARGETS) {
    std::string directory = root + "/" + arvelt::testing::fuzzTargetName(target);
    mkdir(directory.c_str(), 0755);
    int number = 0;
    for (const std::string& seed : arvelt::testing::fuzzSeeds(target)) {
      std::string path = directory + "/seed-" + std::to_string(++number);
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
      if (!out) {
        std::fprintf(stderr, "make_corpus: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}

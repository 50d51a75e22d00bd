// One libFuzzer target; which one is chosen by ARVELT_FUZZ_TARGET at build
// time (see CMakeLists.txt). Every input runs in a directory of its own
// under /dev/shm (or /tmp), made once and removed when the process ends.
// A broken rule aborts, so that libFuzzer keeps the input.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/hostile_input.h"
#include "support/temp_dir.h"

namespace {

arvelt::testing::TempDir* workDirectory = nullptr;

void removeWorkDirectory() {
  delete workDirectory;
  workDirectory = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (workDirectory == nullptr) {
    workDirectory = new arvelt::testing::TempDir();
    atexit(removeWorkDirectory);
  }
  std::string fault = arvelt::testing::runFuzzInput(arvelt::testing::ARVELT_FUZZ_TARGET, data, size,
                                                    workDirectory->path());
  if (!fault.empty()) {
    std::fprintf(stderr, "broken rule: %s\n", fault.c_str());
    abort();
  }
  return 0;
}

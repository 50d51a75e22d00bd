#ifndef ARVELT_TESTS_E2E_EXPECTED_RUN_H_
#define ARVELT_TESTS_E2E_EXPECTED_RUN_H_

// Compares a whole run (standard output, standard error, exit status) with
// the expected files tests/e2e/expected/NAME.stdout, NAME.stderr and
// NAME.status, kept byte-exact. With ARVELT_UPDATE_EXPECTED=1 in the
// environment the files are written instead, for review before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/run_program.h"

namespace arvelt::testing {

inline void writeExpected(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline void expectRun(const std::string& name, const ProgramRun& run) {
  std::string base = sourcePath("tests/e2e/expected/" + name);
  std::string status = std::to_string(run.status) + "\n";
  const char* update = std::getenv("ARVELT_UPDATE_EXPECTED");
  if (update != nullptr && std::string(update) == "1") {
    writeExpected(base + ".stdout", run.out);
    writeExpected(base + ".stderr", run.err);
    writeExpected(base + ".status", status);
    return;
  }
  EXPECT_EQ(readFileBytes(base + ".stdout"), run.out) << name << ": standard output";
  EXPECT_EQ(readFileBytes(base + ".stderr"), run.err) << name << ": standard error";
  EXPECT_EQ(readFileBytes(base + ".status"), status) << name << ": exit status";
}

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_E2E_EXPECTED_RUN_H_

#ifndef ARVELT_TESTS_SUPPORT_HOSTILE_INPUT_H_
#define ARVELT_TESTS_SUPPORT_HOSTILE_INPUT_H_

// One arbitrary input turned into the files of an area, an @-file with a
// command line, or a period text, and run through the program's readers and
// parsers with their rules checked. Shared by the fuzz targets, their seed
// corpora and the tests that replay inputs which once found a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arvelt::testing {

enum class FuzzTarget {
  FIDO,
  HUDSON,
  JAM,
  SQUISH,
  STAT_DATA,
  AT_FILE,
  PERIOD,
  PACKET,
  AREA_LIST,
  BUNDLE
};

constexpr FuzzTarget ALL_FUZZ_TARGETS[] = {
    FuzzTarget::FIDO,      FuzzTarget::HUDSON,  FuzzTarget::JAM,    FuzzTarget::SQUISH,
    FuzzTarget::STAT_DATA, FuzzTarget::AT_FILE, FuzzTarget::PERIOD, FuzzTarget::PACKET,
    FuzzTarget::AREA_LIST, FuzzTarget::BUNDLE};

// "fido", "hudson", "jam", "squish", "sdf", "atfile", "period", "packet",
// "arealist" or "bundle": the name of the fuzz target and of its corpus directory.
const char* fuzzTargetName(FuzzTarget target);

// An input is two option bytes and then its parts: each part but the last
// is a 4-byte little-endian length and that many bytes (fewer where the
// input ends), the last part is the rest.
struct FuzzParts {
  uint8_t options[2] = {0, 0};
  std::vector<std::string> parts;
};
FuzzParts splitFuzzInput(const uint8_t* data, std::size_t size, int parts);
std::string joinFuzzInput(uint8_t option0, uint8_t option1, const std::vector<std::string>& parts);

// How many parts an input of |target| has.
int fuzzPartCount(FuzzTarget target);

// Runs one input with its files in |directory| (which must exist and is
// used for nothing else). Returns the broken rule, empty when all held.
std::string runFuzzInput(FuzzTarget target, const uint8_t* data, std::size_t size,
                         const std::string& directory);

struct AreaImage;

// The reader target of an area format.
FuzzTarget fuzzTargetOf(int areaFormat);

// The input of the reader target that writes exactly |area|'s files, with
// the line size |lineSize| (1 to 80).
std::string areaFuzzInput(const AreaImage& area, int lineSize);

// Seed inputs for |target|, made from the test writers.
std::vector<std::string> fuzzSeeds(FuzzTarget target);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_HOSTILE_INPUT_H_

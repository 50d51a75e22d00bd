#ifndef ARVELT_TESTS_SUPPORT_BUNDLE_WRITER_H_
#define ARVELT_TESTS_SUPPORT_BUNDLE_WRITER_H_

// Writes ZIP bundles for tests as a mailer packs its outbound: each file
// stored (not compressed) behind its local header, then the central
// directory and its end record.

#include <string>
#include <vector>

#include "support/hostile_areas.h"

namespace arvelt::testing {

std::string bundleBytes(const std::vector<AreaFile>& files);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_BUNDLE_WRITER_H_

/*
 * Keeps one process-wide flavour, overwritten in place, so references already handed out show the
 * change.
 */
#include "common/flavor.h"

namespace arvelt {

namespace {
ProgramFlavor currentFlavor = FLAVOR_ARVELT2;
}  // namespace

const ProgramFlavor& programFlavor() { return currentFlavor; }
void setProgramFlavor(const ProgramFlavor& flavor) { currentFlavor = flavor; }

}  // namespace arvelt

#ifndef ARVELT_BASES_BASE_PATHS_H_
#define ARVELT_BASES_BASE_PATHS_H_

// File names of message bases on this platform: '/' as separator, the
// extension of an area path replaced, and names copied from DOS found in
// whatever letter case they carry.

#include <string>

namespace arvelt {

// |directory| and |name| joined with '/', unless |directory| is empty or
// already ends with '/'.
std::string joinPath(const std::string& directory, const std::string& name);

// |path| with the extension of its last component (from its last '.')
// dropped and "." + |extension| appended.
std::string replaceExtension(const std::string& path, const std::string& extension);

// |path| when it exists; otherwise the first entry in directory order of
// its directory whose name differs from its last component only in the
// letter case of A to Z; otherwise |path| unchanged.
std::string findIgnoringCase(const std::string& path);

}  // namespace arvelt

#endif  // ARVELT_BASES_BASE_PATHS_H_

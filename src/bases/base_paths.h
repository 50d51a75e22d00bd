#ifndef ARVELT_BASES_BASE_PATHS_H_
#define ARVELT_BASES_BASE_PATHS_H_

// File names of message bases on this platform: '/' as separator, the
// files of a JAM or Squish base named from the area's path, and names
// copied from DOS found in whatever letter case they carry.

#include <span>
#include <string>

namespace arvelt {

// |directory| and |name| joined with '/', unless |directory| is empty or
// already ends with '/'.
std::string joinPath(const std::string& directory, const std::string& name);

// The extensions of the files of a JAM base and of a Squish base.
constexpr const char* JAM_EXTENSIONS[] = {"jhr", "jdt", "jdx"};
constexpr const char* SQUISH_EXTENSIONS[] = {"sqd", "sqi"};

// The file with |extension| of the base that |path| names, |family| being
// the extensions of all the files of its format: the extension of the
// path's last component is replaced when it is one of |family| (letter
// case ignored), and |extension| is appended to any other name, so that
// a tosser's "fido.sysop" names "fido.sysop.jhr" while "fido.JDX" and
// "fido" both name "fido.jhr".
std::string baseFilePath(const std::string& path, std::span<const char* const> family,
                         const char* extension);

// |path| when it exists; otherwise the first entry in directory order of
// its directory whose name differs from its last component only in the
// letter case of A to Z; otherwise |path| unchanged.
std::string findIgnoringCase(const std::string& path);

}  // namespace arvelt

#endif  // ARVELT_BASES_BASE_PATHS_H_

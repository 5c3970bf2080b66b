#pragma once
// The project's source tree, for tests that read the files shipped in data/.
#include <string>

namespace orv::test {

inline std::string SourceDir() { return ORV_SOURCE_DIR; }

}  // namespace orv::test

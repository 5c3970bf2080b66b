#pragma once
// The project's source tree, for tests that read the files shipped in data/.
#include "utilkit/appdir.h"

#include <string>

namespace orv::test {

inline std::string SourceDir() { return orv::BuildSourceTree(); }

}  // namespace orv::test

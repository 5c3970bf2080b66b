// The only object whose bytes depend on where the source tree lies: the compiler cache is keyed
// on everything else relative to the tree (CMakeLists.txt), so a clone in another folder reuses
// every other object and rebuilds this one alone.
#include "utilkit/appdir.h"

#ifndef ORV_SOURCE_TREE
#error "the build gives the source tree's folder (platform/utilkit/CMakeLists.txt)"
#endif

namespace orv {

std::string BuildSourceTree() { return ORV_SOURCE_TREE; }

}  // namespace orv

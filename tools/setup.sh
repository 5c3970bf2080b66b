#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt that are missing, then configures and
# builds the tree in build/ (RelWithDebInfo, Ninja). Called by tools/run.sh and tools/test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"

"$root/tools/install-packages.sh" "$root/tools/packages.txt"

cmake -S "$root" -B "$build" -G Ninja ${ORV_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"

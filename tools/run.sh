#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the workstation.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"
exec "$build/app/orvantis" "$@"

#!/usr/bin/env bash
# Makes the manual's pictures again: runs the manual's scripts (CTest label `manual`) in the build
# tree and copies the pictures they made into docs/manual/img.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
rm -rf "$build/docs/manual/img"
ctest --test-dir "$build" -L manual -E manual_referencias --output-on-failure --parallel "$(nproc)"
mkdir -p "$root/docs/manual/img"
cp "$build"/docs/manual/img/*.png "$root/docs/manual/img/"
python3 "$root/docs/manual/comprobar.py" "$root/docs/manual"

#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt that are missing, generates the locale
# es_ES.UTF-8 when it is not there yet (tools/test.sh runs the tests under it too), then configures
# and builds the tree in build/ (RelWithDebInfo, Ninja). Called by tools/run.sh and tools/test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

"$root/tools/install-packages.sh" "$root/tools/packages.txt"

# A Spanish desktop's locale (decimal comma): enabled in /etc/locale.gen and generated, once.
if ! grep -qixE 'es_ES\.utf-?8' <<<"$(locale -a 2>/dev/null)"; then
  echo "Generando la configuración regional es_ES.UTF-8"
  if ! grep -qE '^es_ES\.UTF-8[[:space:]]+UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "es_ES.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen --keep-existing
fi

cmake -S "$root" -B "$build" -G Ninja ${ORV_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"

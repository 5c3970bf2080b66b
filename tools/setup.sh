#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt that are missing, then configures and
# builds the tree in build/ (RelWithDebInfo, Ninja). Sourced by tools/run.sh and tools/test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$root/tools/packages.txt"

if ((${#missing[@]})); then
  echo "Instalando paquetes: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja ${ORV_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the workstation.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"
if [[ -x "$build/app/orvantis" ]]; then
  exec "$build/app/orvantis" "$@"
fi
echo "La estación de trabajo todavía no tiene programa: hoy se construyen las bibliotecas base y sus pruebas (tools/test.sh)."

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test twice: under the environment's
# locale and under a Spanish desktop's (es_ES.UTF-8, decimal comma), which must change no number
# the program stores, exchanges or reads.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"
if ! grep -qixE 'es_ES\.utf-?8' <<<"$(locale -a 2>/dev/null)"; then
  echo "falta la configuración regional es_ES.UTF-8 (tools/setup.sh la genera)" >&2
  exit 1
fi
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 || status=$?
echo "Otra vez con LC_ALL=es_ES.UTF-8"
LC_ALL=es_ES.UTF-8 ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 || status=$?
exit "$status"

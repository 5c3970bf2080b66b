#!/usr/bin/env bash
# Fuzzes the readers of outside bytes (tools/fuzz/).
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   run every target (or those named) for SECONDS (60)
#   tools/fuzz.sh --merge [TARGET...]     add to tools/fuzz/corpus/<target>/ the inputs of the
#                                         grown corpus that reach new code (libFuzzer's -merge=1)
#   tools/fuzz.sh --list                  the targets
#
# A target's dictionary (tools/fuzz/<target>.dict) and extra libFuzzer flags
# (tools/fuzz/<target>.options, one a line) are passed when they exist.
# Installs what tools/packages-fuzz.txt lists (and tools/packages.txt), builds the fuzz tree in
# build-fuzz/ beside build/ (clang, libFuzzer, address and undefined-behaviour sanitizers) and runs
# the targets side by side, one per core (ORV_FUZZ_JOBS, default the number of cores). A run starts
# from the committed corpus and grows its own in build-fuzz/corpus/<target>/, outside the source
# tree. Crashes and sanitizer reports (which end that target's run), hangs (over 1 s on one input,
# each timed again alone at the end) and inputs that take over 2 GB land in
# build-fuzz/findings/<target>/. At the end it prints per target the executions per second, the
# coverage reached (edges, features), the size of its corpus and what this run found.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
sources="$root/tools/fuzz"
jobs="${ORV_FUZZ_JOBS:-$(nproc)}"

mode=run
seconds=60
case "${1:-}" in
  --merge) mode=merge; shift ;;
  --list) mode=list; shift ;;
  ''|*[!0-9]*) ;;
  *) seconds="$1"; shift ;;
esac

all=($(sed -n 's/^ *"\([a-z0-9]*\):.*/\1/p' "$sources/CMakeLists.txt"))
if [[ $mode == list ]]; then
  printf '%s\n' "${all[@]}"
  exit 0
fi
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz.sh: no target '$t' (tools/fuzz.sh --list)" >&2; exit 2; }
done

"$root/tools/install-packages.sh" "$root/tools/packages.txt" "$root/tools/packages-fuzz.txt"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORV_FUZZ=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# The readers that take a path read scratch files: in memory they cost no disk flushes.
[[ -z "${TMPDIR:-}" && -w /dev/shm ]] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0}"
mkdir -p "$build/logs"

if [[ $mode == merge ]]; then
  for t in "${targets[@]}"; do
    [[ -d "$build/corpus/$t" ]] || continue
    before=$(ls "$sources/corpus/$t" | wc -l)
    "$build/tools/fuzz/fuzz_$t" -merge=1 -rss_limit_mb=2048 -timeout=1 "$sources/corpus/$t" "$build/corpus/$t" \
      >"$build/logs/$t.merge.log" 2>&1
    echo "$t: $before -> $(ls "$sources/corpus/$t" | wc -l) inputs"
  done
  exit 0
fi

run_one() {
  local t="$1" dict=() options=()
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  [[ -f "$sources/$t.dict" ]] && dict=(-dict="$sources/$t.dict")
  [[ -f "$sources/$t.options" ]] && options=($(grep -v '^#' "$sources/$t.options"))
  # The committed corpus is read, never written: new inputs go to the grown corpus (listed first).
  # The inputs run in a child process (-fork=1), so that a hang or an input over the memory limit
  # is kept and the run goes on; a crash ends it. New functions are not named as they are reached
  # (-print_funcs=0): the alarm of a slow input that struck while the symbolizer was naming one
  # waited for the symbolizer for good, and the run with it.
  nice "$build/tools/fuzz/fuzz_$t" "$build/corpus/$t" "$sources/corpus/$t" "${dict[@]}" "${options[@]}" \
    -fork=1 -ignore_timeouts=1 -ignore_ooms=1 -print_funcs=0 -max_total_time="$seconds" -timeout=1 \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -artifact_prefix="$build/findings/$t/" >"$build/logs/$t.log" 2>&1 || true
}
export -f run_one
export build sources seconds
echo "fuzz.sh: ${#targets[@]} targets, $seconds s each, $jobs at a time"
touch "$build/logs/.start"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

printf '%-16s %10s %8s %8s %8s  %s\n' target execs/s edges features corpus findings
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  last=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -1)
  execs=$(sed -n 's/.*exec\/s \([0-9]*\).*/\1/p' <<<"$last")
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.*corp: \([0-9]*\).*/\1/p' <<<"$last")
  found=""
  for f in $(find "$build/findings/$t" -type f -newer "$build/logs/.start" 2>/dev/null); do
    note=""
    # A hang is one input over 1 s; on a loaded machine an input can miss the second for lack of
    # a processor, so each one is run again on its own, and its time said.
    if [[ $(basename "$f") == timeout-* ]]; then
      ms=$("$build/tools/fuzz/fuzz_$t" -timeout=60 -runs=3 "$f" 2>&1 | sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' | sort -n | tail -1)
      note="(${ms:-?} ms alone)"
    fi
    found+="$(basename "$f")$note "
  done
  printf '%-16s %10s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${found:-none}"
done
echo "logs: $build/logs/<target>.log; findings: $build/findings/<target>/"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#
#   tools/test.sh              the ordinary tree (build/) and the whole suite, twice: under the
#                              environment's locale and under a Spanish desktop's (es_ES.UTF-8,
#                              decimal comma), which must change no number the program stores,
#                              exchanges or reads (the desktop test of tools/escritorio, whose
#                              packages it installs, in the second pass only); then, in a second tree
#                              (build-asan/) built with clang and its address and undefined-behaviour
#                              sanitizers (beside the two passes, with the processor time they leave),
#                              the tests of the libraries that start threads or read files, from
#                              base up to the data-server feed, of the window layer, the grid, the
#                              alerts centre and the news room, and the replay of the fuzz
#                              targets whose readers live in them (what CI runs): so every
#                              change meets both compilers, and clang's errors and warnings (the
#                              fuzz tree's compiler) show in CI
#   tools/test.sh --sanitize   the whole suite in build-asan/ (clang)
#   tools/test.sh --tsan       a third tree (build-tsan/) built with gcc and ThreadSanitizer, and
#                              the tests of the libraries that start threads
#
# Under a sanitizer a fault stops the program that meets it (a leak at its exit too), so the test
# fails with the sanitizer's report in its output. `ctest --test-dir build` runs the ordinary suite
# alone once the tree is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-all}"
case "$mode" in
  all | --sanitize | --tsan) ;;
  *)
    echo "use: tools/test.sh [--sanitize | --tsan]" >&2
    exit 2
    ;;
esac

# What CI runs under the sanitizers: the tests of the libraries whose tests start threads or read
# files (and the chat server); the window layer and the parts on it whose faults the sanitizers met
# before (the grid, the alerts centre, the news room's tab container); and the replay of every fuzz
# target whose reader lives in them or in the data server's library (whose own tests need the
# charts), the application's readers among them, compiled alone (tools/fuzz/CMakeLists.txt). That
# is 521 build steps. The indicators, the charts, the application's tests and the appshot scripts
# (395 objects more, docs/building.md) are left to --sanitize: with them the sanitizer tree does
# not fit CI's two cores.
sanitized=(base profile utilkit storage vba com ipc yrbcore catalogs markets symbols tickstore externallink
  systemsengine realtimefeed kovchatcore ui grid alerts newsroom)
readers=("${sanitized[@]}" livarocore)
# The libraries whose code starts threads (their own, the message bus's, the data server's), and the
# systems engine, whose lock is tested against a calculating thread.
threaded=(base ipc profile storage ui com vba symbols realtimefeed charts livarocore kovchatcore systemsengine)

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:suppressions=$root/tools/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/sanitizers/tsan.supp"

# The fuzz targets (fuzz_<target>) whose reader's libraries are all among the arguments.
fuzz_programs_in() {
  local target libs lib all
  while IFS=: read -r target libs; do
    all=1
    for lib in ${libs//,/ }; do [[ " $* " == *" $lib "* ]] || all=0; done
    ((all)) && echo "fuzz_$target"
  done < <(sed -n 's/^ *"\([a-z0-9]*\):\([a-z0-9,]*\)".*/\1:\2/p' "$root/tools/fuzz/CMakeLists.txt")
}

# Configures tree $1 with the sanitizers $2, the C++ compiler $3 (clang++ or g++) and the CMake
# options after them. A tree configured before with the other compiler is configured anew.
sanitized_configure() {
  local build="$1" sanitize="$2" cxx="$3" cc want
  shift 3
  cc="${cxx/%clang++/clang}"
  cc="${cc/%g++/gcc}"
  want="/$cxx"
  [[ $cxx == g++ ]] && want="/[cg]++"  # a tree configured without CXX has gcc as c++
  if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$want\$" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  CC="$cc" CXX="$cxx" cmake -S "$root" -B "$build" -G Ninja -DORV_SANITIZE="$sanitize" -DORV_BUILD_BENCH=OFF "$@" >/dev/null
}

# The build of tree $1: the programs named after it, every one when none is.
sanitized_build() {
  local build="$1"
  shift
  if (($#)); then
    cmake --build "$build" --parallel "$(nproc)" --target "$@"
  else
    cmake --build "$build" --parallel "$(nproc)"
  fi
}

# Runs the tests of tree $1 of the programs named after it, every test when none is (each test
# carries its program as its label).
sanitized_test() {
  local build="$1" labels=()
  shift
  (($#)) && labels=(-L "^($(IFS='|'; echo "$*"))\$")
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 "${labels[@]}"
}

# Every benchmark program of tree $1 (a developer's tree builds them, CI's none: ORV_BUILD_BENCH) once,
# each case for the shortest time and off screen, so that none can rot unseen: a program that fails, faults, or
# stops a case on its own check (Google Benchmark's "ERROR OCCURRED") fails the run. Each one's
# output is left beside it as <program>.log.
bench_pass() {
  local dir="$1/tools/bench" rc=0 p log
  local -a programs=()
  [[ -d "$dir" ]] && mapfile -t programs < <(find "$dir" -maxdepth 1 -type f -name '*_bench' -perm -u+x | sort)
  ((${#programs[@]} > 0)) || return 0
  echo "Los benchmarks, una vez cada uno (${#programs[@]} programas):"
  for p in "${programs[@]}"; do
    log="$p.log"
    if ! QT_QPA_PLATFORM=offscreen timeout 600 "$p" --benchmark_min_time=0.01 >"$log" 2>&1 ||
      grep -q 'ERROR OCCURRED' "$log"; then
      echo "falló $(basename "$p"):"
      tail -n 20 "$log"
      rc=1
    fi
  done
  return "$rc"
}

# Tree $1, sanitizers $2, compiler $3: configured at the build type's optimisation level, built and
# its tests run, of the programs named after them (every one when none is).
sanitized_run() {
  local build="$1"
  sanitized_configure "$1" "$2" "$3" -DORV_OPTIMIZE=
  shift 3
  sanitized_build "$build" "$@"
  sanitized_test "$build" "$@"
}

case "$mode" in
  all)
    build="${ORV_BUILD_DIR:-$root/build}"
    "$root/tools/setup.sh"
    "$root/tools/install-packages.sh" "$root/tools/escritorio/packages.txt"
    if ! grep -qixE 'es_ES\.utf-?8' <<<"$(locale -a 2>/dev/null)"; then
      echo "falta la configuración regional es_ES.UTF-8 (tools/setup.sh la genera)" >&2
      exit 1
    fi
    # Each desktop test says what failed in its own folder; a failed run ends by repeating it, since
    # a long run's log is often read from its end.
    desktop="$build/tools/escritorio"
    said=()
    # pass NAME LOCALE [ctest options]: the suite under LOCALE (the environment's when empty).
    pass() {
      local name="$1" locale="$2" rc=0 f
      shift 2
      rm -f "$desktop"/*/fallo.txt
      env ${locale:+LC_ALL=$locale} ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@" ||
        rc=$?
      for f in "$desktop"/*/fallo.txt; do
        [[ -f "$f" ]] && said+=("$name, $(basename "$(dirname "$f")"): $(cat "$f")")
      done
      return "$rc"
    }
    # The sanitizer tree builds while the two passes run, with the processor time they leave: the
    # suite spends much of its time waiting on timers, servers and the desktop. Its compilers run in
    # the idle class, which takes a processor only when nothing else wants it (the lowest priority
    # where that class is refused), so the tests run as they would alone. Ninja is called itself so
    # that stopping it stops its compilers; its output is shown when it ends.
    asan="$root/build-asan"
    mapfile -t replays < <(fuzz_programs_in "${readers[@]}")
    targets=("${sanitized[@]/%/_tests}" "${replays[@]}")
    # At -O1, which builds it in 11 minutes of two cores instead of 12 (docs/building.md).
    sanitized_configure "$asan" address,undefined clang++ -DORV_OPTIMIZE=1
    idle=(chrt --idle 0)
    "${idle[@]}" true 2>/dev/null || idle=(nice -n 19)
    "${idle[@]}" ninja -C "$asan" -j "$(nproc)" "${targets[@]}" >"$asan/construccion.log" 2>&1 &
    building=$!
    trap 'kill "$building" 2>/dev/null && wait "$building" || true' EXIT
    status=0
    # The desktop test runs in the Spanish pass alone: that locale is the stricter of the two, and a
    # run of it costs a two-core machine some three minutes of its budget.
    pass "locale del entorno" "" -LE '^escritorio$' || status=$?
    echo "Otra vez con LC_ALL=es_ES.UTF-8"
    pass "es_ES.UTF-8" es_ES.UTF-8 || status=$?
    if ((status != 0)); then
      ((${#said[@]} == 0)) || printf 'prueba de escritorio, %s\n' "${said[@]}"
      exit "$status"
    fi
    benchmarks=0
    bench_pass "$build" || benchmarks=$?
    echo "El árbol de los sanitizers (clang, $asan):"
    built=0
    wait "$building" || built=$?
    trap - EXIT
    cat "$asan/construccion.log"
    ((built == 0)) || exit "$built"
    sanitized_test "$asan" "${targets[@]}"
    ((benchmarks == 0)) || exit "$benchmarks"
    ;;
  --sanitize)
    "$root/tools/install-packages.sh" "$root/tools/packages.txt" "$root/tools/escritorio/packages.txt"
    sanitized_run "$root/build-asan" address,undefined clang++
    ;;
  --tsan)
    "$root/tools/install-packages.sh" "$root/tools/packages.txt"
    sanitized_run "$root/build-tsan" thread g++ "${threaded[@]/%/_tests}"
    ;;
esac

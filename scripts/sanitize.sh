#!/usr/bin/env bash
# The sanitizer pass: builds the core, the tool and their tests (and the
# window tests unless VADREL_SAN_GUI=OFF) with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own, runs every test,
# then runs each fuzz harness of tests/fuzz for a fixed time on its corpus
# (when clang is there to build them). Any finding fails the pass.
#
#   VADREL_FUZZ_SECONDS  seconds per harness (default 25)
#   VADREL_SAN_BUILD     the build folder (default build-san)
#   VADREL_SAN_GUI       ON/OFF: the window tests too (default ON)
#   VADREL_LOCK          a lock file that every build, test and fuzz run
#                        holds (for machines shared by several builds)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${VADREL_SAN_BUILD:-build-san}
seconds=${VADREL_FUZZ_SECONDS:-25}
gui=${VADREL_SAN_GUI:-ON}
jobs=$(nproc)
lock=()
[ -n "${VADREL_LOCK:-}" ] && lock=(flock "$VADREL_LOCK")

if command -v clang++ >/dev/null 2>&1; then
  compiler=clang++
  fuzz=ON
else
  echo "sanitize: clang++ not found; building with g++ and skipping the fuzz harnesses" >&2
  compiler=g++
  fuzz=OFF
fi

phase_start=$(date +%s)
say_time() { echo "sanitize: $1 took $(( $(date +%s) - phase_start )) s"; phase_start=$(date +%s); }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_COMPILER="$compiler" \
  -DVADREL_SANITIZE=ON -DVADREL_FUZZ="$fuzz" -DVADREL_GUI="$gui" -DVADREL_BENCH=OFF >/dev/null
"${lock[@]}" cmake --build "$build" -j"$jobs"
say_time "the build"

# libxkbcommon-x11 (loaded by Qt's xcb plugin in the tests under Xvfb) hands
# strndup a name without a NUL; that read is not ours, so strndup is not
# checked.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_strndup=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0
# The tests that install or package the program, or start it as a separate
# process under an X server of their own, check what is installed and how
# it starts and stops, not memory: the ordinary pass runs them.
(cd "$build" && "${lock[@]}" ctest --output-on-failure --timeout 900 -j2 -E '^(install_tree|debian_package|tst_process)$')
say_time "the tests"

if [ "$fuzz" = ON ]; then
  failed=()
  bin="$(cd "$build" && pwd)/tests/fuzz"
  work="$build/fuzz-work"
  mkdir -p "$work"
  # The harnesses write their inputs to scratch files; a memory-backed
  # folder keeps the flushes of the atomic writes cheap.
  scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for corpus in tests/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    # New inputs go to a scratch folder; the corpus in the repository is
    # only read. A finding is saved as $work/NAME-crash-... for replay.
    rm -rf "${work:?}/$name"
    mkdir -p "$work/$name"
    echo "sanitize: fuzzing $name for $seconds s"
    if ! (cd "$work" && TMPDIR=$scratch "${lock[@]}" "$bin/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
          -max_len=8192 -print_final_stats=1 -artifact_prefix="$name-" "$name" "$root/$corpus" 2>"$name.log"); then
      tail -n 40 "$work/$name.log" >&2
      failed+=("$name")
    else
      grep -E '^(stat::number_of_executed_units|Done)' "$work/$name.log" | tail -n 1 || true
    fi
  done
  say_time "the fuzz harnesses"
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "sanitize: fuzz findings in: ${failed[*]} (inputs saved in $work)" >&2
    exit 1
  fi
fi
echo "sanitize: clean"

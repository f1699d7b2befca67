#!/usr/bin/env bash
# Builds the benchmark programs, generates a dictionary of a million entries
# in a temporary folder and measures the core against reference programs in
# the same run: each figure is printed with its ratio to its reference and
# PASS or FAIL against the gate. Times are the best of several alternating
# runs (the machine is shared and noisy); memory is the peak resident size.
#
# Environment: VADREL_BENCH_ENTRIES (default 1000000), VADREL_BENCH_RUNS
# (default 5), VADREL_BENCH_BUILD (build folder, default build).
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${VADREL_BENCH_ENTRIES:-1000000}
runs=${VADREL_BENCH_RUNS:-5}
build=${VADREL_BENCH_BUILD:-build}
lock=/tmp/vadrel-build.lock

if [ ! -f "$build/CMakeCache.txt" ]; then
  flock "$lock" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
targets=(bench_gen bench_vadrel bench_floor bench_icu core_bench)
grep -q '^VADREL_GUI:BOOL=ON' "$build/CMakeCache.txt" && targets+=(bench_window)
flock "$lock" cmake --build "$build" -j2 --target "${targets[@]}"
bin="$build/bench"

# On the build's disk rather than a memory file system, so that syncing
# reaches a disk.
data=$(mktemp -d "$PWD/$build/bench-data.XXXXXX")
trap 'rm -rf "$data"' EXIT

echo "Generating $entries entries in $data"
"$bin/bench_gen" "$data" "$entries"
ls -l "$data"

# Prints the value of key (ms or peak_kb) from a result line.
field() { sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p" <<<"$2"; }
min() { printf '%s\n' "$@" | sort -g | head -n1; }
max() { printf '%s\n' "$@" | sort -g | tail -n1; }

declare -a t_wb t_floor t_wbt t_icu t_write t_cp m_wb m_floor m_wbt
for ((i = 0; i < runs; i++)); do
  r=$("$bin/bench_floor" "$data/dict.wb");              t_floor+=("$(field ms "$r")"); m_floor+=("$(field peak_kb "$r")")
  r=$("$bin/bench_vadrel" readwb "$data/dict.wb");      t_wb+=("$(field ms "$r")");    m_wb+=("$(field peak_kb "$r")")
  r=$("$bin/bench_icu" "$data/dict.wbt");               t_icu+=("$(field ms "$r")")
  r=$("$bin/bench_vadrel" readwbt "$data/dict.wbt");    t_wbt+=("$(field ms "$r")");   m_wbt+=("$(field peak_kb "$r")")
  rm -f "$data/copy.wb" "$data/out.wb"
  start=$(date +%s%N)
  cp "$data/dict.wb" "$data/copy.wb" && sync "$data/copy.wb"
  end=$(date +%s%N)
  t_cp+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
  r=$("$bin/bench_vadrel" writewb "$data/dict.wb" "$data/out.wb"); t_write+=("$(field ms "$r")")
  cmp -s "$data/dict.wb" "$data/out.wb" || { echo "written .wb differs from the sorted input" >&2; exit 1; }
done

failed=0
# gate NAME VALUE UNIT REFERENCE_NAME REFERENCE_VALUE LIMIT
gate() {
  local line
  line=$(awk -v v="$2" -v r="$5" -v l="$6" 'BEGIN { q = v / r; printf "ratio %.2f (gate <= %s) %s", q, l, (q <= l ? "PASS" : "FAIL") }')
  printf '%-32s %8.1f %-2s | %-20s %8.1f %-2s | %s\n' "$1" "$2" "$3" "$4" "$5" "$3" "$line"
  [ "${line##* }" = PASS ] || failed=1
}

echo
echo "Best of $runs runs, $entries entries:"
gate "read sorted .wb into srt1" "$(min "${t_wb[@]}")" ms "floor reader" "$(min "${t_floor[@]}")" 1.3
gate "read shuffled .wbt through Add" "$(min "${t_wbt[@]}")" ms "ICU \"et\" sort keys" "$(min "${t_icu[@]}")" 0.7
gate "write .wb atomically" "$(min "${t_write[@]}")" ms "cp + sync" "$(min "${t_cp[@]}")" 2
gate "peak memory, .wb read" "$(awk -v k="$(max "${m_wb[@]}")" 'BEGIN { print k / 1024 }')" MB \
  "floor reader" "$(awk -v k="$(min "${m_floor[@]}")" 'BEGIN { print k / 1024 }')" 0.6
gate "peak memory, .wbt read" "$(awk -v k="$(max "${m_wbt[@]}")" 'BEGIN { print k / 1024 }')" MB \
  "floor reader" "$(awk -v k="$(min "${m_floor[@]}")" 'BEGIN { print k / 1024 }')" 0.6

echo
if r=$("$bin/bench_vadrel" merge "$data/dict.wb" "$data/update.wbt" 2>/dev/null); then
  printf '%-32s %8.1f ms (100,000 update lines into the dictionary)\n' "merge an update" "$(field ms "$r")"
else
  echo "merge an update: not built"
fi

if [ -x "$bin/bench_window" ]; then
  # The start finds the one dictionary of its folder.
  mkdir "$data/window"
  ln "$data/dict.wb" "$data/window/dict.wb"
  declare -a t_window
  for ((i = 0; i < runs; i++)); do
    r=$(QT_QPA_PLATFORM=offscreen "$bin/bench_window" "$data/window" 2>/dev/null)
    t_window+=("$(field ms "$r")")
  done
  printf '%-32s %8.1f ms (start, read and first rows, best of %s)\n' "window shows the dictionary" "$(min "${t_window[@]}")" "$runs"
else
  echo "window shows the dictionary: not built"
fi

echo
echo "Single operations at $entries entries:"
VADREL_BENCH_WB="$data/dict.wb" "$bin/core_bench" --benchmark_min_time=0.3

exit "$failed"

#!/usr/bin/env bash
# Builds the benchmark programs and measures the core, on three data sets,
# against reference programs in the same run: each figure is printed with its
# reference, the ratio, the gate and PASS or FAIL. Exits non-zero when a gate
# fails.
#
# Data sets (made once and kept in $build/bench-data until their makers change):
#   generated  bench_gen's pseudo-random English-Estonian entries
#   freedict   the FreeDict English-German dictionary (dict-freedict-eng-deu)
#   en_et      English words (wamerican-insane) with Estonian translations
#              made from the Estonian word list (myspell-et), a million
#
# Times are the best of several alternating runs (the machine is shared and
# noisy); the worst run is printed beside the best so the noise shows.
# Memory is the peak resident size. Every measurement holds the shared build
# lock, so no build of another checkout runs meanwhile.
#
# The generated data also comes in shapes (see bench/gen_data.cpp): a .wb
# sorted by bytes and one with a few entries out of place, read against the
# floor reader on the same file; and merges of as many new lines as the
# dictionary holds that fall together (shuffled or ascending) against the
# same number spread over it, through the tool and through the window's
# File > Import (an eighth as many lines).
#
# Environment: VADREL_BENCH_ENTRIES (generated entries, default 1000000),
# VADREL_BENCH_RUNS (default 5), VADREL_BENCH_BUILD (build folder, default
# build), VADREL_BENCH_SETS (default "generated freedict en_et"),
# VADREL_BENCH_PARTS (default "sets shapes ops": the figures of each data
# set, the shapes of the generated data, the single operations; "lookups"
# alone measures only the lookups one word a process, which "sets" holds).
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${VADREL_BENCH_ENTRIES:-1000000}
runs=${VADREL_BENCH_RUNS:-5}
build=${VADREL_BENCH_BUILD:-build}
sets=${VADREL_BENCH_SETS:-generated freedict en_et}
parts=${VADREL_BENCH_PARTS:-sets shapes wide ops}
part() { [[ " $parts " == *" $1 "* ]]; }
lock=/tmp/vadrel-build.lock

./scripts/install-deps.sh >/dev/null

if [ ! -f "$build/CMakeCache.txt" ]; then
  flock "$lock" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
targets=(bench_gen bench_vadrel bench_floor bench_icu bench_wide core_bench vadrel-tool)
grep -q '^VADREL_GUI:BOOL=ON' "$build/CMakeCache.txt" && targets+=(bench_window)
if ! out=$(flock "$lock" cmake --build "$build" -j2 --target "${targets[@]}" 2>&1); then
  echo "$out" >&2
  exit 1
fi
bin="$build/bench"

# Prints the value of key from a result line.
field() { sed -n "s/.*\\b$1=\\([-0-9.]*\\).*/\\1/p" <<<"$2"; }
min() { printf '%s\n' "$@" | sort -g | head -n1; }
max() { printf '%s\n' "$@" | sort -g | tail -n1; }
now_ns() { date +%s%N; }
ms_since() { awk -v a="$1" -v b="$(now_ns)" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'; }

# Data: made on the build's disk rather than a memory file system, so that
# syncing reaches a disk; remade when the programs that make them change.
root="$PWD/$build/bench-data"
stamp=$(cat bench/real_words.py bench/DataGen.h bench/gen_data.cpp bench/vadrel_run.cpp | md5sum | cut -c1-16)-$entries
make_set() {
  local name=$1 dir="$root/$1"
  [ -f "$dir/stamp" ] && [ "$(cat "$dir/stamp")" = "$stamp" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "Making the $name data in $dir"
  if [ "$name" = generated ]; then
    "$bin/bench_gen" "$dir" "$entries"
  else
    python3 bench/real_words.py "$name" "$dir"
    "$bin/bench_vadrel" sortwb "$dir/dict.wbt" "$dir/dict.wb" >/dev/null
  fi
  # The fields that the search sees, one a line, for grep; and typed words
  # for the window: every 500th source, at most 8 characters of it.
  "$bin/bench_vadrel" fields "$dir/dict.wb" "$dir/sources.txt" "$dir/destinations.txt" >/dev/null
  awk 'NR % 500 == 7 && length($0) > 0 { print substr($0, 1, 8) }' "$dir/sources.txt" >"$dir/words.txt"
  mkdir -p "$dir/window"
  ln -f "$dir/dict.wb" "$dir/window/dict.wb"
  echo "$stamp" >"$dir/stamp"
}

failed=0
row() { printf '%-36s %9s %-3s %9s | %-24s %9s | %s\n' "$@"; }
# gate NAME BEST WORST UNIT REFERENCE_NAME REFERENCE_VALUE LIMIT
gate() {
  local verdict
  verdict=$(awk -v v="$2" -v r="$6" -v l="$7" 'BEGIN { q = v / r; printf "%6.2f  <= %-4s %s", q, l, (q <= l ? "PASS" : "FAIL") }')
  row "$1" "$2" "$4" "$3" "$5" "$6" "$verdict"
  [ "${verdict##* }" = PASS ] || failed=1
}
# limit NAME BEST WORST UNIT MAX
limit() {
  local verdict
  verdict=$(awk -v v="$2" -v l="$5" 'BEGIN { printf "%6s  <= %-4s %s", "-", l, (v <= l ? "PASS" : "FAIL") }')
  row "$1" "$2" "$4" "$3" "(absolute, $4)" "$5" "$verdict"
  [ "${verdict##* }" = PASS ] || failed=1
}
# A check that is not a ratio: a search that must find nothing.
must_miss() {
  if [ "$(field count "$2")" != -1 ]; then
    echo "FAIL: the search $1 found an entry; the pass must find nothing" >&2
    failed=1
  fi
}

measure_set() {
  local name=$1 dir="$root/$1" r i s count=0
  local -a t_wb=() t_floor=() t_wbt=() t_icu=() t_write=() t_cp=() m_wb=() m_floor=() m_wbt=() t_merge=() t_tenth=()
  # Where the dictionary holds fewer than a million entries, also an update
  # of a tenth of them (as 100,000 lines are of a million), for information.
  local tenth="" entries_now
  entries_now=$(wc -l <"$dir/sources.txt")
  if ((entries_now < 1000000)); then
    tenth=$((entries_now / 10))
    head -n $((tenth + 1)) "$dir/update.wbt" >"$dir/update-tenth.wbt"
  fi
  for ((i = 0; i < runs; i++)); do
    r=$("$bin/bench_floor" "$dir/dict.wb");            t_floor+=("$(field ms "$r")"); m_floor+=("$(field peak_kb "$r")")
    r=$("$bin/bench_vadrel" readwb "$dir/dict.wb");    t_wb+=("$(field ms "$r")");    m_wb+=("$(field peak_kb "$r")")
    count=$(field count "$r")
    r=$("$bin/bench_icu" "$dir/dict.wbt");             t_icu+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" readwbt "$dir/dict.wbt");  t_wbt+=("$(field ms "$r")");   m_wbt+=("$(field peak_kb "$r")")
    rm -f "$dir/copy.wb" "$dir/out.wb"
    s=$(now_ns)
    cp "$dir/dict.wb" "$dir/copy.wb" && sync "$dir/copy.wb"
    t_cp+=("$(ms_since "$s")")
    r=$("$bin/bench_vadrel" writewb "$dir/dict.wb" "$dir/out.wb"); t_write+=("$(field ms "$r")")
    cmp -s "$dir/dict.wb" "$dir/out.wb" || { echo "written .wb differs from the sorted input" >&2; exit 1; }
    r=$("$bin/bench_vadrel" merge "$dir/dict.wb" "$dir/update.wbt"); t_merge+=("$(field ms "$r")")
    if [ -n "$tenth" ]; then
      r=$("$bin/bench_vadrel" merge "$dir/dict.wb" "$dir/update-tenth.wbt"); t_tenth+=("$(field ms "$r")")
    fi
  done
  rm -f "$dir/copy.wb" "$dir/out.wb"

  echo
  echo "== $name: $count entries; best and worst of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
  row "figure" "best" "" "worst" "reference" "reference" "ratio  gate     verdict"
  gate "read sorted .wb into entries" "$(min "${t_wb[@]}")" "$(max "${t_wb[@]}")" ms "floor reader" "$(min "${t_floor[@]}")" 1.0
  gate "read shuffled .wbt (Add's order)" "$(min "${t_wbt[@]}")" "$(max "${t_wbt[@]}")" ms "ICU \"et\" sort keys" "$(min "${t_icu[@]}")" 0.5
  gate "write .wb atomically" "$(min "${t_write[@]}")" "$(max "${t_write[@]}")" ms "cp + sync" "$(min "${t_cp[@]}")" 2
  gate "peak memory, .wb read" "$(awk -v k="$(max "${m_wb[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')" "" MB \
    "floor reader" "$(awk -v k="$(min "${m_floor[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')" 0.6
  gate "peak memory, .wbt read" "$(awk -v k="$(max "${m_wbt[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')" "" MB \
    "floor reader" "$(awk -v k="$(min "${m_floor[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')" 0.6
  gate "merge 100,000 update lines" "$(min "${t_merge[@]}")" "$(max "${t_merge[@]}")" ms "read sorted .wb" "$(min "${t_wb[@]}")" 0.5
  if [ -n "$tenth" ]; then
    printf '%-36s %9s ms (worst %s; %s lines, a tenth of the entries: %s of the sorted read; not a gate)\n' \
      "merge a tenth of the entries" "$(min "${t_tenth[@]}")" "$(max "${t_tenth[@]}")" "$tenth" \
      "$(awk -v v="$(min "${t_tenth[@]}")" -v r="$(min "${t_wb[@]}")" 'BEGIN { printf "%.2f", v / r }')"
  fi

  # Many words looked up from one load (vadrel-tool lookup DICT -): the time
  # a word takes once the dictionary is read, as the run over all the typed
  # words less a run over one of them.
  local -a t_one=() t_many=()
  local words_n
  words_n=$(wc -l <"$dir/words.txt")
  for ((i = 0; i < runs; i++)); do
    s=$(now_ns); head -n 1 "$dir/words.txt" | "$build/vadrel-tool" lookup "$dir/dict.wb" - --raw >/dev/null; t_one+=("$(ms_since "$s")")
    s=$(now_ns); "$build/vadrel-tool" lookup "$dir/dict.wb" - --raw <"$dir/words.txt" >/dev/null; t_many+=("$(ms_since "$s")")
  done
  limit "lookup a word from standard input" \
    "$(awk -v m="$(min "${t_many[@]}")" -v o="$(min "${t_one[@]}")" -v n="$words_n" 'BEGIN { d = (m - o) / (n - 1); printf "%.3f", d < 0 ? 0 : d }')" \
    "" ms 0.5

  # Full passes that find nothing, against grep over the same fields. The
  # pass is timed inside the program (best of its runs), grep with its
  # start.
  local mode text grep_args file
  while IFS='|' read -r mode text file grep_args; do
    local -a t_grep=()
    r=$("$bin/bench_vadrel" search "$dir/dict.wb" "$mode" "$text" "$runs")
    must_miss "$mode '$text'" "$r"
    for ((i = 0; i < runs; i++)); do
      s=$(now_ns)
      # shellcheck disable=SC2086 # the options are words
      grep -c $grep_args "$dir/$file" >/dev/null || true
      t_grep+=("$(ms_since "$s")")
    done
    gate "pass: $mode '$text'" "$(field ms "$r")" "" ms "grep -c $grep_args" "$(min "${t_grep[@]}")" 2
    limit "pass: $mode '$text'" "$(field ms "$r")" "" ms 100
  done <<'EOF'
source|*qzx_*|sources.txt|-E qzx.
target|q_zx|destinations.txt|-E q.zx
exact|qzxw|destinations.txt|-F -w qzxw
EOF

  # Patterns longer than any field: they match nothing, at once.
  local long_q long_u
  long_q=$(printf '*q%.0s' {1..1000})
  long_u=$(printf '_%.0s' {1..5000})
  r=$("$bin/bench_vadrel" search "$dir/dict.wb" source "$long_q" 1); must_miss "source 1,000 '*q'" "$r"
  limit "pass: source 1,000 '*q' pairs" "$(field ms "$r")" "" ms 100
  r=$("$bin/bench_vadrel" search "$dir/dict.wb" target "$long_q" 1); must_miss "target 1,000 '*q'" "$r"
  limit "pass: target 1,000 '*q' pairs" "$(field ms "$r")" "" ms 100
  r=$("$bin/bench_vadrel" search "$dir/dict.wb" source "$long_u" 1); must_miss "source 5,000 '_'" "$r"
  limit "pass: source 5,000 '_'" "$(field ms "$r")" "" ms 100

  measure_process_lookups "$name"

  if [ -x "$bin/bench_window" ]; then
    r=$(QT_QPA_PLATFORM=offscreen "$bin/bench_window" "$dir/window" "$dir/words.txt" 2>/dev/null)
    printf '%-36s %9s ms (start, read and first rows)\n' "window shows the dictionary" "$(field ms "$r")"
    printf '%-36s %9s ms (99th percentile of %s keystrokes; the lookup alone: median %s ms)\n' \
      "keystroke to the rows painted, p99" "$(field keystroke_p99_ms "$r")" "$(field keystrokes "$r")" \
      "$(field lookup_median_ms "$r")"
    limit "keystroke to the rows painted, median" "$(field keystroke_median_ms "$r")" "" ms 1
  else
    echo "keystroke to the rows painted: not built (no window)"
  fi
}

# One word a process: vadrel-tool lookup with its lookup cache warm, against
# sdcv (the console StarDict reader) on the same words in the dictionary's
# StarDict export, per process, for dict.wb and the same entries as a .wbt
# the program writes (sorted.wbt). The data set's dict.wbt is shuffled, so
# its entries are not in the file's order and every lookup loads it: shown,
# not a gate.
measure_process_lookups() {
  local name=$1 dir="$root/$1" i w s
  local sd="$dir/stardict" cache="$dir/lookup-cache"
  if [ ! -f "$sd/dic/dict.ifo" ] || [ "$sd/dic/dict.ifo" -ot "$dir/dict.wb" ]; then
    rm -rf "$sd"
    mkdir -p "$sd/dic"
    "$build/vadrel-tool" export-stardict "$dir/dict.wb" "$sd/dic" --name dict >/dev/null 2>&1
  fi
  [ "$dir/sorted.wbt" -nt "$dir/dict.wb" ] || "$build/vadrel-tool" convert "$dir/dict.wb" "$dir/sorted.wbt" >/dev/null 2>&1
  local -a words=() words_utf8=()
  mapfile -t words < <(head -n 20 "$dir/words.txt")
  mapfile -t words_utf8 < <(head -n 20 "$dir/words.txt" | iconv -f CP1252 -t UTF-8)
  local -a t_sdcv=() t_wb=() t_wbt=() t_shuffled=()
  # The caches made once, outside the timing.
  for ext in wb wbt; do
    XDG_CACHE_HOME=$cache "$build/vadrel-tool" lookup "$dir/dict.$ext" a >/dev/null 2>&1
  done
  XDG_CACHE_HOME=$cache "$build/vadrel-tool" lookup "$dir/sorted.wbt" a >/dev/null 2>&1
  for ((i = 0; i < runs; i++)); do
    s=$(now_ns)
    for w in "${words_utf8[@]}"; do sdcv -n -x -2 "$sd" -u dict -- "$w" >/dev/null 2>&1 || true; done
    t_sdcv+=("$(ms_since "$s")")
    for file in dict.wb sorted.wbt dict.wbt; do
      s=$(now_ns)
      for w in "${words[@]}"; do
        XDG_CACHE_HOME=$cache "$build/vadrel-tool" lookup "$dir/$file" "$w" --raw >/dev/null 2>&1
      done
      case $file in
        dict.wb) t_wb+=("$(ms_since "$s")") ;;
        sorted.wbt) t_wbt+=("$(ms_since "$s")") ;;
        *) t_shuffled+=("$(ms_since "$s")") ;;
      esac
    done
  done
  local n=${#words[@]}
  per() { awk -v t="$1" -v n="$n" 'BEGIN { printf "%.2f", t / n }'; }
  gate "lookup .wb per process, cache warm" "$(per "$(min "${t_wb[@]}")")" "$(per "$(max "${t_wb[@]}")")" ms \
    "sdcv per process" "$(per "$(min "${t_sdcv[@]}")")" 1.0
  gate "lookup .wbt per process, cache warm" "$(per "$(min "${t_wbt[@]}")")" "$(per "$(max "${t_wbt[@]}")")" ms \
    "sdcv per process" "$(per "$(min "${t_sdcv[@]}")")" 1.0
  printf '%-36s %9s ms (worst %s; the shuffled dict.wbt, loaded each time; not a gate)\n' \
    "lookup shuffled .wbt per process" "$(per "$(min "${t_shuffled[@]}")")" "$(per "$(max "${t_shuffled[@]}")")"
}

# The shapes of the generated data.
measure_shapes() {
  local dir="$root/generated" r i
  local -a t_bytes=() t_near=() f_bytes=() f_near=() t_spread=() t_clustered=() t_ascending=() t_wspread=() t_wclustered=()
  local lines window_lines
  lines=$(wc -l <"$dir/clustered.wbt")
  window_lines=$((lines / 8))
  head -n "$window_lines" "$dir/spread.wbt" >"$dir/window-spread.wbt"
  head -n "$window_lines" "$dir/clustered.wbt" >"$dir/window-clustered.wbt"
  for ((i = 0; i < runs; i++)); do
    r=$("$bin/bench_floor" "$dir/bytes.wb");                               f_bytes+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" readwb "$dir/bytes.wb");                       t_bytes+=("$(field ms "$r")")
    r=$("$bin/bench_floor" "$dir/near.wb");                                f_near+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" readwb "$dir/near.wb");                        t_near+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" merge "$dir/dict.wb" "$dir/spread.wbt");       t_spread+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" merge "$dir/dict.wb" "$dir/clustered.wbt");    t_clustered+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" merge "$dir/dict.wb" "$dir/ascending.wbt");    t_ascending+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" import "$dir/dict.wb" "$dir/window-spread.wbt");    t_wspread+=("$(field ms "$r")")
    r=$("$bin/bench_vadrel" import "$dir/dict.wb" "$dir/window-clustered.wbt"); t_wclustered+=("$(field ms "$r")")
  done
  rm -f "$dir/window-spread.wbt" "$dir/window-clustered.wbt"

  echo
  echo "== shapes of the generated data; best and worst of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
  row "figure" "best" "" "worst" "reference" "reference" "ratio  gate     verdict"
  gate "read .wb sorted by bytes" "$(min "${t_bytes[@]}")" "$(max "${t_bytes[@]}")" ms "floor reader, same file" "$(min "${f_bytes[@]}")" 0.6
  gate "read .wb, 1/1000 out of place" "$(min "${t_near[@]}")" "$(max "${t_near[@]}")" ms "floor reader, same file" "$(min "${f_near[@]}")" 0.6
  gate "merge $lines clustered lines" "$(min "${t_clustered[@]}")" "$(max "${t_clustered[@]}")" ms "as many spread" "$(min "${t_spread[@]}")" 2
  gate "merge $lines ascending lines" "$(min "${t_ascending[@]}")" "$(max "${t_ascending[@]}")" ms "as many spread" "$(min "${t_spread[@]}")" 2
  gate "window import $window_lines clustered" "$(min "${t_wclustered[@]}")" "$(max "${t_wclustered[@]}")" ms "as many spread" "$(min "${t_wspread[@]}")" 2
}

# The wide dictionary on the generated set: its entries in UTF-8 in the
# shuffled order of dict.wbt (a million of them), opened; and the saved,
# sorted file opened again. For information: not gates yet.
measure_wide() {
  local dir="$root/generated" r i
  local -a t_open=() t_icu=() t_sorted=() t_strings=()
  { echo "VADREL-WIDE 1 et"; iconv -f WINDOWS-1252 -t UTF-8 "$dir/dict.wbt" | tr -d '\r' | sed 's/\\/\\\\/g'; } >"$dir/shuffled.wdt"
  "$bin/bench_wide" write "$dir/shuffled.wdt" "$dir/sorted.wdt" >/dev/null
  for ((i = 0; i < runs; i++)); do
    r=$("$bin/bench_wide" read "$dir/shuffled.wdt");    t_open+=("$(field ms "$r")")
    r=$("$bin/bench_wide" icu "$dir/shuffled.wdt");     t_icu+=("$(field ms "$r")")
    r=$("$bin/bench_wide" read "$dir/sorted.wdt");      t_sorted+=("$(field ms "$r")")
    r=$("$bin/bench_wide" strings "$dir/sorted.wdt");   t_strings+=("$(field ms "$r")")
  done
  echo
  echo "== wide dictionary (.wdt) of the generated set; best of $runs runs; for information"
  printf '%-36s %9s ms | %-24s %9s ms | ratio %s\n' "open shuffled .wdt" "$(min "${t_open[@]}")" \
    "ICU \"et\" sort keys + sort" "$(min "${t_icu[@]}")" \
    "$(awk -v v="$(min "${t_open[@]}")" -v r="$(min "${t_icu[@]}")" 'BEGIN { printf "%.2f", v / r }')"
  printf '%-36s %9s ms | %-24s %9s ms | ratio %s\n' "open sorted .wdt" "$(min "${t_sorted[@]}")" \
    "one string per entry" "$(min "${t_strings[@]}")" \
    "$(awk -v v="$(min "${t_sorted[@]}")" -v r="$(min "${t_strings[@]}")" 'BEGIN { printf "%.2f", v / r }')"
  rm -f "$dir/shuffled.wdt" "$dir/sorted.wdt"
}

for name in $sets; do
  make_set "$name"
done
echo "Load before measuring: $(cat /proc/loadavg)"
# The lookups one word a process alone (part "lookups"; "sets" has them too).
if part lookups && ! part sets; then
  for name in $sets; do
    exec {lockfd}>"$lock"
    flock "$lockfd"
    echo
    echo "== $name: one word a process; best and worst of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
    row "figure" "best" "" "worst" "reference" "reference" "ratio  gate     verdict"
    measure_process_lookups "$name"
    flock -u "$lockfd"
    exec {lockfd}>&-
  done
fi
if part sets; then
  for name in $sets; do
    exec {lockfd}>"$lock"
    flock "$lockfd"
    measure_set "$name"
    flock -u "$lockfd"
    exec {lockfd}>&-
  done
fi

if part shapes && [[ " $sets " == *" generated "* ]]; then
  exec {lockfd}>"$lock"
  flock "$lockfd"
  measure_shapes
  flock -u "$lockfd"
  exec {lockfd}>&-
fi

if part wide && [[ " $sets " == *" generated "* ]]; then
  exec {lockfd}>"$lock"
  flock "$lockfd"
  measure_wide
  flock -u "$lockfd"
  exec {lockfd}>&-
fi

if part ops; then
  echo
  echo "Single operations on the generated data (Google Benchmark):"
  exec {lockfd}>"$lock"
  flock "$lockfd"
  VADREL_BENCH_WB="$root/generated/dict.wb" "$bin/core_bench" --benchmark_min_time=0.3
  flock -u "$lockfd"
fi

echo
if [ "$failed" -eq 0 ]; then echo "Every gate passed."; else echo "At least one gate FAILED."; fi
exit "$failed"

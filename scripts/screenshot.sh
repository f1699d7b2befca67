#!/usr/bin/env bash
# Makes the README's pictures of the window on the sample dictionary, started
# on a private X server (Xvfb), captured with xwd and converted to PNG:
# doc/screenshot.png (English), doc/screenshot-et.png (Estonian) and
# doc/screenshot-large.png (English, everything 1.5 times as large).
#
# usage: scripts/screenshot.sh [BUILD_DIR]   (default build; it must hold vadrel)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$PWD/$build/vadrel
[ -x "$program" ] || { echo "$program is missing: build the project first" >&2; exit 1; }
for tool in Xvfb xwininfo xwd convert; do
  command -v "$tool" >/dev/null || { echo "$tool is needed: run scripts/install-deps.sh" >&2; exit 1; }
done
. tests/install/XvfbUtil.sh

work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# A copy, so that nothing the program writes lands in sample/; the
# program's own settings (window place, language) in a folder of its own.
cp sample/en_et.wbt sample/en_et.ini "$work/"
mkdir -p "$work/config" doc
start_xvfb

# shoot FILE LOCALE SCALE
shoot() {
  (cd "$work" && unset QT_QPA_PLATFORM LANGUAGE &&
    XDG_CONFIG_HOME="$work/config" LC_ALL="$2" QT_SCALE_FACTOR="$3" exec "$program" en_et.wbt) >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(wait_for_window "en_et.wbt - Vadrel") || { cat "$work/app.log" >&2; echo "no window appeared" >&2; exit 1; }
  # The window is mapped before its first paint reaches the server.
  for _ in $(seq 50); do
    xwd -silent -id "$window" | convert xwd:- "$work/shot.png"
    [ "$(convert "$work/shot.png" -format '%k' info:)" -gt 8 ] && break
    sleep 0.1
  done
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  rm -f "$work/config/vadrel/vadrel.conf"
  mv "$work/shot.png" "doc/$1"
  echo "wrote doc/$1 ($(convert "doc/$1" -format '%wx%h' info:))"
}

shoot screenshot.png C.UTF-8 1
shoot screenshot-et.png et_EE.UTF-8 1
shoot screenshot-large.png C.UTF-8 1.5

#!/usr/bin/env bash
# Makes doc/screenshot.png: the window on the sample dictionary, started on
# a private X server (Xvfb), captured with xwd and converted to PNG.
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

# A copy, so that nothing the program writes lands in sample/.
cp sample/en_et.wbt sample/en_et.ini "$work/"
start_xvfb
(cd "$work" && unset QT_QPA_PLATFORM && exec "$program" en_et.wbt) >"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_window "en_et.wbt - Vadrel") || { cat "$work/app.log" >&2; echo "no window appeared" >&2; exit 1; }
# The window is mapped before its first paint reaches the server.
for _ in $(seq 50); do
  xwd -silent -id "$window" | convert xwd:- "$work/shot.png"
  [ "$(convert "$work/shot.png" -format '%k' info:)" -gt 8 ] && break
  sleep 0.1
done
mkdir -p doc
mv "$work/shot.png" doc/screenshot.png
echo "wrote doc/screenshot.png ($(convert doc/screenshot.png -format '%wx%h' info:))"

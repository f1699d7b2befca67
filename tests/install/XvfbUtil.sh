# Starting a private X server for a script, and waiting for a window on it.
# Sourced; the caller stops the server with stop_xvfb (e.g. from its EXIT trap).

xvfb_pid=

# Starts Xvfb on a free display and exports DISPLAY. The server itself
# picks the number (-displayfd), so two scripts never race for one. A
# server that says it is up but takes no connection (its socket lost to
# another server of that number going down meanwhile) is replaced.
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    start_one_xvfb || return 1
    local _
    for _ in $(seq 50); do
      xwininfo -root >/dev/null 2>&1 && return 0
      sleep 0.2
    done
    echo "Xvfb on $DISPLAY takes no connection; starting another" >&2
    stop_xvfb
  done
  echo "no Xvfb took connections" >&2
  return 1
}

start_one_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # The server gets none of the caller's other open files: one that
  # outlived a killed caller would otherwise hold them (a lock, say).
  (
    for fd in /proc/self/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] && eval "exec $fd>&-"
    done 2>/dev/null
    exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$fifo" >/dev/null 2>&1
  ) &
  xvfb_pid=$!
  local number
  if ! read -r -t 30 number <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# The ids of the windows of this exact name, mapped or not.
windows_named() {
  xwininfo -root -tree 2>/dev/null | awk -v n=" \"$1\":" 'index($0, n) { print $1 }'
}

# The ids of the shown windows of this exact name.
shown_windows_named() {
  local id
  for id in $(windows_named "$1"); do
    [[ $(xwininfo -id "$id" 2>/dev/null) == *"Map State: IsViewable"* ]] && echo "$id"
  done
  return 0
}

# Waits up to 30 s for a window of this name to be shown (a window can
# exist unmapped long before); prints its id.
wait_for_window() {
  local name=$1 id
  for _ in $(seq 300); do
    id=$(shown_windows_named "$name")
    id=${id%%$'\n'*}
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

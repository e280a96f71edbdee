# A desktop of its own for a window test: an Xvfb with a window manager (openbox), and the helpers
# that wait for windows and read their bounds. Sourced by a test script (bash, set -euo pipefail)
# after it has set `name` (the prefix of its lines); then `start_desktop WIDTHxHEIGHT`.
#
# Every wait is for a condition (a window shown, a process ended); the caps only keep a broken
# run from hanging and are generous for a loaded machine.

for tool in Xvfb openbox xdotool xwininfo xprop wmctrl; do
  command -v "$tool" >/dev/null || { echo "$name: $tool is missing (scripts/setup)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orn-$name.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$name: FAIL: $*"
  exit 1
}

# Repeats a command until it succeeds; false after about $1 seconds.
wait_until() {
  local tries=$(($1 * 5))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}
wait_for() {
  local cap=$1 what=$2
  shift 2
  wait_until "$cap" "$@" || fail "gave up waiting for $what"
}

# The display, the window manager and a home, settings and runtime folder of their own; sets
# screen_width and screen_height.
start_desktop() {
  mkdir -p "$work/settings" "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"

  # Xvfb chooses a display nobody uses and names it once it accepts clients, so parallel runs
  # do not collide.
  Xvfb -displayfd 5 -screen 0 "${1}x24" -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  display_named() { [ -s "$work/display" ]; }
  wait_for 60 "Xvfb" display_named
  export DISPLAY=":$(head -n 1 "$work/display")"
  echo "$name: display $DISPLAY"

  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
  export ORN_SETTINGS_DIR="$work/settings"
  unset QT_QPA_PLATFORM

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_for 60 "openbox" wm_running

  screen_width=$(xwininfo -root | awk '/Width:/ {print $2}')
  screen_height=$(xwininfo -root | awk '/Height:/ {print $2}')
}

# "x y width height" of a window: its own area, or with -frame the frame the window manager
# put it in (the window's parent).
bounds() {
  local id
  if [ "$1" = -frame ]; then
    id=$(xwininfo -tree -id "$3" | awk '/Parent window id:/ {print $4}')
  else
    id=$2
  fi
  xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                            /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# The stored setting of that value name ("position"), as the settings store keeps it.
stored_setting() {
  local file
  file=$(find "$ORN_SETTINGS_DIR" -name "=$1" -print -quit)
  [ -n "$file" ] && cat "$file"
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# Once the window manager has framed the window, the frame's bounds when they stay as they are
# between two looks, in $outer.
wait_for_steady_frame() {
  local window=$1 what=$2 last=""
  framed() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
  wait_for 120 "the frame ($what)" framed
  steady() {
    outer=$(bounds -frame -id "$window")
    [ "$outer" = "$last" ] && return 0
    last=$outer
    return 1
  }
  wait_for 120 "the frame to stay ($what)" steady
}

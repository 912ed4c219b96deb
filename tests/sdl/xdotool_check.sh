#!/usr/bin/env bash
# The game in a virtual X display, driven by real X key events.
#
#   xdotool_check.sh SKYFARE SCRIPT_BYTES WORKDIR
#
# Starts Xvfb on a free display and skyfare in it (dummy audio driver), checks
# the window's size, takes screenshots, types keys by X keycode and compares
# the bytes the SDL host queued (its SKYFARE_KEYLOG) with the bytes that a
# headless input script with the same keys gives. Then quits with ESC and Q
# and wants exit status 0; a second run ends by SIGTERM, also with status 0.
set -uo pipefail

skyfare=${1:?usage: xdotool_check.sh SKYFARE SCRIPT_BYTES WORKDIR}
script_bytes=${2:?}
work=${3:?}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

rm -rf "$work"
mkdir -p "$work/run"
keylog=$work/keys.log

xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "no free X display for Xvfb"
echo "Xvfb on $DISPLAY"

# In a sanitizer build the libraries under SDL (D-Bus, X, GL drivers) keep
# memory to the end; leaks of the program itself are the headless tests' to find.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

start_game() {
  (cd "$work/run" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@" "$skyfare" 2>>"$work/skyfare.err") &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Skyfare$' 2>/dev/null | head -n 1)
  [[ -n $window ]] || fail "no Skyfare window appeared"
}

# Waits for the game to end; sets game_status to its exit status.
wait_game() {
  game_status=timeout
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && return
  wait "$game_pid"
  game_status=$?
  game_pid=""
}

window_size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

shoot() {
  local out=$1
  if command -v import >/dev/null; then
    import -window "$window" "$out"
  elif command -v xwd >/dev/null && command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null; then
    xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$out"
  else
    echo "no screenshot tool (import, or xwd with netpbm); skipping $out"
    return
  fi
  [[ -s $out ]] || fail "screenshot $out is empty"
  if command -v identify >/dev/null; then
    local size
    size=$(identify -format '%wx%h' "$out")
    [[ $size == "$2" ]] || fail "screenshot $out is $size, wanted $2"
  fi
  echo "screenshot $out"
}

# xdotool takes a number as a keycode unless it names a keysym ("9" is the
# digit nine): written with leading zeros it is always the keycode.
keycode() { printf '%03d' "$1"; }

# Presses and releases one key by X keycode.
tap() {
  xdotool keydown --window "$window" "$(keycode "$1")"
  sleep 0.05
  xdotool keyup --window "$window" "$(keycode "$1")"
  sleep 0.1
}

wait_size() {
  local size=""
  for _ in $(seq 30); do
    size=$(window_size)
    [[ $size == "$1" ]] && return
    sleep 0.1
  done
  fail "window is $size, wanted $1 ($2)"
}

# --- Run 1: keys by keycode, fullscreen toggles, quit through the menu --------
: >"$keylog"
start_game SKYFARE_KEYLOG="$keylog"
echo "window $window"
wait_size 960x720 "default size"
sleep 0.5
shoot "$work/window.png" 960x720

# X keycode and the key's name in a headless script.
keys=(
  "111 UP" "116 DOWN" "113 LEFT" "114 RIGHT"
  "80 KP8" "88 KP2" "83 KP4" "85 KP6" "90 KP0"
  "105 RCTRL" "37 LCTRL" "104 KPENTER" "50 LSHIFT" "62 RSHIFT"
  "25 W" "38 A" "39 S" "52 Z" "65 SPACE" "36 ENTER"
  "77 NUMLOCK" "80 KP8" "90 KP0" "77 NUMLOCK"
  "127 PAUSE"
)
expected_script=$work/expected.script
: >"$expected_script"
frame=1
add() {
  echo "$frame $1 $2" >>"$expected_script"
  frame=$((frame + 1))
}
for k in "${keys[@]}"; do
  read -r code name <<<"$k"
  tap "$code"
  add down "$name"
  add up "$name"
done

# F11 and Alt+Enter are the host's: fullscreen, and no bytes for F11 or Enter.
# Desktop fullscreen is the window manager's to do; bare Xvfb has none, and
# then only the keys are checked.
root_size=$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
if command -v xprop >/dev/null && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; then
  check_size() { wait_size "$@"; }
else
  echo "no window manager with fullscreen: window sizes after F11 and Alt+Enter not checked"
  check_size() { :; }
fi
tap 95
check_size "$root_size" "F11 to fullscreen"
sleep 0.3
[[ $(window_size) == "$root_size" ]] && shoot "$work/fullscreen.png" "$root_size"
tap 95
check_size 960x720 "F11 back to a window"
xdotool keydown --window "$window" "$(keycode 64)"
sleep 0.05
tap 36
xdotool keyup --window "$window" "$(keycode 64)"
sleep 0.1
add down LALT
add up LALT
check_size "$root_size" "Alt+Enter to fullscreen"
tap 95
check_size 960x720 "F11 back to a window"
wait_size 960x720 "after the fullscreen keys"

# ESC leaves the start-up pictures or a scene for the menu; Q on the menu
# quits. A key that lands in a fade is not seen, so Q goes again until the
# game has gone.
tap 9
add down ESC
add up ESC
sleep 1.5
for _ in $(seq 15); do
  kill -0 "$game_pid" 2>/dev/null || break
  tap 24 2>/dev/null
  sleep 1.5
done
wait_game
[[ $game_status == 0 ]] || fail "skyfare ended with status $game_status after Q, wanted 0 (stderr: $(cat "$work/skyfare.err"))"
echo "quit with Q: status 0"

"$script_bytes" "$expected_script" >"$work/expected.log" || fail "script-bytes failed"
expected_lines=$(wc -l <"$work/expected.log")
head -n "$expected_lines" "$keylog" >"$work/keys_head.log"
if ! diff -u "$work/expected.log" "$work/keys_head.log"; then
  fail "key bytes differ from the headless script's (expected - / logged +)"
fi
# After those, only Q presses and releases, beginning with a press.
tail -n +"$((expected_lines + 1))" "$keylog" >"$work/keys_tail.log"
[[ $(head -n 1 "$work/keys_tail.log") == 10 ]] || fail "no Q press in the key log after the keys"
if grep -qvxE '10|90' "$work/keys_tail.log"; then
  fail "unexpected bytes after the keys: $(grep -vxE '10|90' "$work/keys_tail.log" | head -n 3 | tr '\n' ' ')"
fi
echo "key bytes match the headless script ($expected_lines events, then $(wc -l <"$work/keys_tail.log") of Q)"

# --- Run 2: SIGTERM is a close request: the program leaves through its exit path
start_game
sleep 1
kill -TERM "$game_pid"
wait_game
[[ $game_status == 0 ]] || fail "skyfare ended with status $game_status after SIGTERM, wanted 0"
echo "SIGTERM: status 0"

echo "PASS"

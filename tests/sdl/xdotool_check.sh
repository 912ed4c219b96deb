#!/usr/bin/env bash
# The game in a virtual X display, driven by real X key events.
#
#   xdotool_check.sh SKYFARE SCRIPT_BYTES WORKDIR
#
# Starts Xvfb on a free display and skyfare in it (dummy audio driver), checks
# the window's size, takes screenshots, types keys by X keycode and compares
# the bytes the SDL host queued (its SKYFARE_KEYLOG) with the bytes that a
# headless input script with the same keys gives. Fullscreen and back with
# F11 and Alt+Enter, with no window manager; F12 saves a screenshot; F8 and
# F9 mute and step the volume, noted in the title and saved in the settings
# file. Then quits with ESC and Q and wants exit status 0; a second run, whose
# command line wins over the file without being written to it, ends by
# SIGTERM, also with status 0. Where openbox is installed, a third run under it goes
# fullscreen and back the window manager's way, and checks that the game
# stands still while another window has the focus.
set -uo pipefail

skyfare=${1:?usage: xdotool_check.sh SKYFARE SCRIPT_BYTES WORKDIR}
script_bytes=${2:?}
work=${3:?}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwininfo xwd xwdtopnm pamcut pamfile ppmhist; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

rm -rf "$work"
mkdir -p "$work/run"
keylog=$work/keys.log

xvfb_pid=""
game_pid=""
wm_pid=""
other_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $other_pid ]] && kill "$other_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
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

# start_game [NAME=VALUE...] [OPTION...]: the environment first, then skyfare's options.
start_game() {
  local env=() args=()
  for a in "$@"; do
    if [[ $a == *=* && ${#args[@]} == 0 ]]; then env+=("$a"); else args+=("$a"); fi
  done
  (cd "$work/run" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR="$work/pictures" \
    XDG_CONFIG_HOME="$work/config" "${env[@]}" "$skyfare" "${args[@]}" 2>>"$work/skyfare.err") &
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

# The whole X screen as a PPM.
shoot_screen() { xwd -silent -root | xwdtopnm 2>/dev/null >"$1"; }

# Width x height of a PNM or PAM file.
pnm_size() { pamfile "$1" | sed -E 's/.* ([0-9]+) by ([0-9]+) .*/\1x\2/'; }

# Number of distinct colours in rows TOP to TOP+HEIGHT-1 of a PNM.
colours_in_rows() { pamcut -top "$2" -height "$3" "$1" | ppmhist -noheader | wc -l; }
# True when those rows are all black.
rows_black() {
  pamcut -top "$2" -height "$3" "$1" | ppmhist -noheader | awk '!($1 == 0 && $2 == 0 && $3 == 0) {bad = 1} END {exit bad}'
}

# The screen with the game fullscreen: the window covers it, the picture sits
# in the middle at 4:3 with black bars above and below, and something of it
# is drawn (the picture may be between two fades: a few tries).
check_fullscreen_screen() {
  local out=$1 w h pw ph bar
  w=${root_size%x*}
  h=${root_size#*x}
  # Whole multiples of 320x240 where one fits (as layout.cpp places it).
  local scale=$((w / 320 < h / 240 ? w / 320 : h / 240))
  pw=$((320 * scale))
  ph=$((240 * scale))
  bar=$(((h - ph) / 2))
  for _ in $(seq 10); do
    shoot_screen "$out"
    [[ $(pnm_size "$out") == "$root_size" ]] || fail "screenshot $out is $(pnm_size "$out"), wanted $root_size"
    if ((bar > 0)); then
      rows_black "$out" 0 "$bar" || fail "$out: the bar above the picture is not black"
      rows_black "$out" $((bar + ph)) $((h - bar - ph)) || fail "$out: the bar below the picture is not black"
    fi
    if (($(colours_in_rows "$out" "$bar" "$ph") > 1)); then
      echo "fullscreen $out: ${pw}x${ph} picture at row $bar of $root_size"
      return
    fi
    sleep 0.3
  done
  fail "$out: nothing drawn in the picture's place"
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
root_size=$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')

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
# Bare Xvfb has no window manager to ask for it: the host covers the screen
# with the window by itself, and puts it back after.
fullscreen_round() {
  local tag=$1
  tap 95
  wait_size "$root_size" "F11 to fullscreen ($tag)"
  check_fullscreen_screen "$work/fullscreen_$tag.ppm"
  tap 95
  wait_size 960x720 "F11 back to a window ($tag)"
  xdotool keydown --window "$window" "$(keycode 64)"
  sleep 0.05
  tap 36
  xdotool keyup --window "$window" "$(keycode 64)"
  sleep 0.1
  wait_size "$root_size" "Alt+Enter to fullscreen ($tag)"
  check_fullscreen_screen "$work/fullscreen_alt_enter_$tag.ppm"
  tap 95
  wait_size 960x720 "F11 back to a window ($tag)"
  sleep 0.3
  wait_size 960x720 "after the fullscreen keys ($tag)"
  shoot_screen "$work/windowed_again_$tag.ppm"
}
fullscreen_round "no_wm"
add down LALT
add up LALT

# F8 and F9 are the host's: sound off, volume down, noted in the title, no bytes.
wait_title() {
  local title=""
  for _ in $(seq 30); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ $title == "$1" ]] && return
    sleep 0.1
  done
  fail "window title is '$title', wanted '$1'"
}
tap 74
wait_title "Skyfare - sound off (F8 turns it on)"
tap 75
wait_title "Skyfare - volume 90% (sound off: F8)"
echo "F8, F9: noted in the title"

# F12 is the host's too: a PNG of the picture in $XDG_PICTURES_DIR, no bytes.
mkdir -p "$work/pictures"
tap 96
for _ in $(seq 30); do
  grep -q "screenshot saved to" "$work/skyfare.err" 2>/dev/null && break
  sleep 0.1
done
shot=$(sed -n 's/^skyfare: screenshot saved to //p' "$work/skyfare.err" | tail -n 1)
[[ -n $shot && -s $shot ]] || fail "F12 saved no screenshot (stderr: $(cat "$work/skyfare.err"))"
[[ $(dirname "$shot") == "$work/pictures" ]] || fail "screenshot went to $shot, not to \$XDG_PICTURES_DIR"
[[ $(pngtopnm "$shot" | pnm_size /dev/stdin) == 320x200 ]] || fail "screenshot $shot is not 320x200"
echo "F12: $shot"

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

# What the keys changed is in the settings file, each key under its comment.
conf=$work/config/skyfare/skyfare.conf
for line in "volume = 90" "mute = yes" "fullscreen = no" "size = 960x720" "scale = integer"; do
  grep -qxF -B1 "$line" "$conf" || fail "no '$line' in $conf: $(cat "$conf" 2>&1)"
  [[ $(grep -xF -B1 "$line" "$conf" | head -n 1) == \#* ]] || fail "no comment above '$line' in $conf"
done
echo "settings saved: $(grep -v '^#' "$conf" | grep . | tr '\n' ' ')"

# --- Run 2: SIGTERM is a close request: the program leaves through its exit path
# The file's size and the command line's: the command line wins for the run
# and is not written; F10 steps from its volume, and that is written.
sed -i 's/^size = .*/size = 640x400/' "$conf"
echo "future = 1" >>"$conf"
start_game --size 800x600 --volume 30
wait_size 800x600 "--size over the file's size"
tap 76
wait_title "Skyfare - volume 40% (sound off: F8)"
kill -TERM "$game_pid"
wait_game
[[ $game_status == 0 ]] || fail "skyfare ended with status $game_status after SIGTERM, wanted 0"
echo "SIGTERM: status 0"
for line in "volume = 40" "size = 640x400" "future = 1"; do
  grep -qxF "$line" "$conf" || fail "no '$line' in $conf after run 2: $(cat "$conf")"
done
echo "settings after run 2: $(grep -v '^#' "$conf" | grep . | tr '\n' ' ')"
rm -f "$conf"  # the next run at the default size

# --- Run 3: under a window manager ---------------------------------------------
if ! command -v openbox >/dev/null || ! command -v xlogo >/dev/null; then
  echo "no openbox or xlogo: the run under a window manager is skipped"
  echo "PASS"
  exit 0
fi
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN && break
  sleep 0.1
done
xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN || fail "openbox did not start"
start_game
wait_size 960x720 "default size under openbox"
sleep 0.3
fullscreen_round "openbox"

# Another window takes the focus: the game stands still (the start-up
# pictures change within a few seconds otherwise) and goes on when the focus
# comes back. With --keep-running-unfocused it goes on regardless.
unfocused_round() {
  local tag=$1 want=$2
  xlogo &
  other_pid=$!
  local other
  other=$(timeout 10 xdotool search --sync --class xlogo 2>/dev/null | head -n 1)
  [[ -n $other ]] || fail "no xlogo window"
  xdotool windowactivate --sync "$other" 2>/dev/null
  sleep 1
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null >"$work/unfocused_a_$tag.ppm"
  sleep 6
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null >"$work/unfocused_b_$tag.ppm"
  if cmp -s "$work/unfocused_a_$tag.ppm" "$work/unfocused_b_$tag.ppm"; then seen=still; else seen=moving; fi
  [[ $seen == "$want" ]] || fail "game $seen with the focus elsewhere, wanted $want ($tag)"
  echo "focus elsewhere: game $seen ($tag)"
  kill "$other_pid"
  wait "$other_pid" 2>/dev/null
  other_pid=""
}
unfocused_round "paused" still
xdotool windowactivate --sync "$window" 2>/dev/null
for _ in $(seq 40); do
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null >"$work/refocused.ppm"
  cmp -s "$work/refocused.ppm" "$work/unfocused_b_paused.ppm" || break
  sleep 0.25
done
cmp -s "$work/refocused.ppm" "$work/unfocused_b_paused.ppm" && fail "the game did not go on with the focus back"
echo "focus back: the game goes on"
kill -TERM "$game_pid"
wait_game
[[ $game_status == 0 ]] || fail "skyfare ended with status $game_status after SIGTERM under openbox"

start_game --keep-running-unfocused
wait_size 960x720 "default size under openbox"
unfocused_round "keep_running" moving
kill -TERM "$game_pid"
wait_game
[[ $game_status == 0 ]] || fail "skyfare --keep-running-unfocused ended with status $game_status after SIGTERM"

echo "PASS"

#!/usr/bin/env bash
# The window shows the picture again after it lost it, while the picture
# itself stays the same (the host draws only retraces whose picture changed).
#
#   redraw_check.sh SKYFARE WORKDIR
#
# Takes the game in Xvfb to its menu, which stays still for half a minute,
# and screenshots the window: resized and back, then unmapped and mapped
# again (Xvfb keeps nothing of an unmapped window), it must show the same
# pixels as before; resized, the picture at its new size.
set -uo pipefail

skyfare=$(realpath "${1:?usage: redraw_check.sh SKYFARE WORKDIR}")
work=${2:?}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xwd xwdtopnm ppmhist; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

rm -rf "$work"
mkdir -p "$work/run"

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
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

(cd "$work/run" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$skyfare" 2>>"$work/skyfare.err") &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Skyfare$' 2>/dev/null | head -n 1)
[[ -n $window ]] || fail "no Skyfare window appeared"

# The window's pixels as a PPM file.
shoot() { xwd -silent -id "$window" | xwdtopnm 2>/dev/null >"$work/$1.ppm" || fail "no screenshot $1"; }
same() { cmp -s "$work/$1.ppm" "$work/$2.ppm"; }
size_of() { head -c 64 "$work/$1.ppm" | tr -s ' \n' '  ' | cut -d' ' -f2,3 | tr ' ' x; }
colours() { ppmhist -noheader "$work/$1.ppm" 2>/dev/null | wc -l; }
tap() {
  xdotool keydown --window "$window" Escape
  sleep 0.05
  xdotool keyup --window "$window" Escape
}

# ESC leaves the start-up pictures and the logo scene; on the menu it does
# nothing. Then wait until two screenshots a second apart agree.
for _ in 1 2 3 4 5 6; do
  sleep 1.5
  tap
done
still=0
shoot before
for _ in $(seq 15); do
  sleep 1
  shoot again
  if same before again; then
    still=1
    break
  fi
  mv "$work/again.ppm" "$work/before.ppm"
done
((still)) || fail "the menu never stood still"
[[ $(size_of before) == 960x720 ]] || fail "window is $(size_of before), wanted 960x720"
(($(colours before) > 8)) || fail "the menu screenshot has hardly any colours: no picture"

wait_size() {
  for _ in $(seq 30); do
    shoot "$2"
    [[ $(size_of "$2") == "$1" ]] && return
    sleep 0.1
  done
  fail "window is $(size_of "$2"), wanted $1"
}

xdotool windowsize "$window" 700 500
wait_size 700x500 small
sleep 0.5
shoot small
(($(colours small) > 8)) || fail "after a resize to 700x500 the window shows no picture"

xdotool windowsize "$window" 960 720
wait_size 960x720 back
sleep 0.5
shoot back
same before back || fail "resized back to 960x720, the window shows other pixels than before"
echo "resize: the picture again"

xdotool windowunmap --sync "$window"
sleep 0.3
xdotool windowmap --sync "$window"
sleep 0.5
shoot mapped
same before mapped || fail "unmapped and mapped again, the window shows other pixels than before"
echo "unmap and map: the picture again"

kill -TERM "$game_pid"
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$game_pid"
status=$?
game_pid=""
[[ $status == 0 ]] || fail "skyfare ended with status $status after SIGTERM (stderr: $(cat "$work/skyfare.err"))"
echo "PASS"

#!/usr/bin/env bash
# Installs the Debian package made by `cpack -G DEB` on this machine, starts
# the game from its desktop entry's Exec command under Xvfb, as a player with
# a fresh home directory, and removes the package again; then lists what was
# left behind. On the way the installed skyfare-sim plays a game into the
# player's data directory and the game, started again, shows its high score.
# Needs root (dpkg), Xvfb, xdotool, and ImageMagick's import for screenshots.
# It changes this machine's installed packages: not for a developer's own
# desktop.
#
#   scripts/deb-check.sh PACKAGE.deb WORKDIR
set -uo pipefail

deb=$(readlink -f "${1:?usage: deb-check.sh PACKAGE.deb WORKDIR}")
work=${2:?usage: deb-check.sh PACKAGE.deb WORKDIR}
here=$(dirname "$(readlink -f "$0")")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ $(id -u) == 0 ]] || fail "dpkg needs root"
package=$(dpkg-deb -f "$deb" Package)
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
  fail "$package is installed already; remove it first"

rm -rf "$work"
mkdir -p "$work/home"
work=$(readlink -f "$work")
export HOME=$work/home
unset XDG_DATA_HOME

snapshot() { find /usr /etc /opt /var/lib -xdev 2>/dev/null | grep -v '^/var/lib/dpkg/' | sort; }
snapshot >"$work/before.txt"

echo "\$ dpkg -i $(basename "$deb")"
dpkg -i "$deb" || fail "dpkg -i failed"
echo "\$ dpkg -s $package | grep -E '^(Status|Version|Depends):'"
dpkg -s "$package" | grep -E '^(Status|Version|Depends):'
dpkg -L "$package" >"$work/files.txt"

desktop=$(grep '\.desktop$' "$work/files.txt" | head -n 1)
[[ -n $desktop ]] || fail "no desktop entry in the package"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
echo "desktop entry $desktop: Exec=$exec_line"

xvfb_pid=""
game_pid=""
window=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "no free X display for Xvfb"

# As a desktop starts it: the Exec command, no terminal, from the home directory.
start_game() {
  (cd "$HOME" && exec env PATH=/usr/local/bin:/usr/bin:/bin $exec_line </dev/null >>"$work/game.out" 2>&1) &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Skyfare$' 2>/dev/null | head -n 1)
  [[ -n $window ]] || fail "no Skyfare window appeared ($(cat "$work/game.out"))"
}
stop_game() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
  kill -TERM "$game_pid"
  wait "$game_pid"
  echo "game ended with status $?"
  game_pid=""
}
shoot() {
  if command -v import >/dev/null; then
    timeout 10 import -window "$window" "$1" && echo "screenshot $1"
  else
    echo "no import (ImageMagick): no screenshot $1"
  fi
}
tap() {
  xdotool keydown --window "$window" "$1"
  sleep 0.1
  xdotool keyup --window "$window" "$1"
}

data=$HOME/.local/share/skyfare
echo "before the first start, $data: $([[ -e $data ]] && echo there || echo missing)"
start_game
sleep 2
echo "window $window: $(xprop -id "$window" WM_CLASS)"
echo "the game's directory: $(readlink "/proc/$game_pid/cwd")"
shoot "$work/started.png"
stop_game

# A game played by the installed skyfare-sim's pilot into the data directory.
echo "\$ skyfare-sim --pilot --frames 50000 --dir $data"
skyfare-sim --pilot --frames 50000 --dir "$data"
echo "skyfare-sim ended with status $? (3: the frame limit)"
ls -l "$data"

# Started again: ESC leaves the start-up pictures, SPACE three scenes; then
# the high scores come up.
start_game
sleep 2
tap Escape
for n in 1 2 3; do
  sleep 2.5
  tap space
done
for n in 1 2 3 4 5 6; do
  sleep 1
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
  shoot "$work/scores_$n.png"
done
stop_game

echo "\$ dpkg -r $package"
dpkg -r "$package" || fail "dpkg -r failed"
snapshot >"$work/after.txt"
echo "left behind of the package's files:"
while read -r f; do
  [[ -e $f && ! -d $f ]] && echo "  $f"
done <"$work/files.txt"
echo "left behind, any file or directory that was not there before:"
comm -13 "$work/before.txt" "$work/after.txt" | sed 's/^/  /'
echo "gone that was there before:"
comm -23 "$work/before.txt" "$work/after.txt" | sed 's/^/  /'
echo "(end of lists)"

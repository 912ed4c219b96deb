#!/usr/bin/env bash
# Installs the Debian package made by `cpack -G DEB` on this machine, starts
# the game from its desktop entry's Exec command under Xvfb, as a player with
# a fresh home directory, and removes the package again; then lists what was
# left behind. On the way the installed skyfare-sim plays a short game into
# the player's data directory, its score and name must be in the high-score
# file, and the game, started again, must show that table, picture for
# picture as skyfare-sim draws it.
# Needs root (dpkg), Xvfb, xdotool, python3, netpbm, and ImageMagick's import
# for the first screenshot.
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

xvfb_pid=""
game_pid=""
window=""
installed=0
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  # A check that failed leaves no package behind either.
  if ((installed)); then
    echo "\$ dpkg -r $package (after the failure)"
    dpkg -r "$package" >/dev/null || echo "dpkg -r $package failed: remove it by hand" >&2
  fi
}
trap cleanup EXIT
echo "\$ dpkg -i $(basename "$deb")"
dpkg -i "$deb" || fail "dpkg -i failed"
installed=1
echo "\$ dpkg -s $package | grep -E '^(Status|Version|Depends):'"
dpkg -s "$package" | grep -E '^(Status|Version|Depends):'
dpkg -L "$package" >"$work/files.txt"

desktop=$(grep '\.desktop$' "$work/files.txt" | head -n 1)
[[ -n $desktop ]] || fail "no desktop entry in the package"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
echo "desktop entry $desktop: Exec=$exec_line"
# root's PATH has no games directory: the package's own skyfare-sim.
sim=$(grep '/skyfare-sim$' "$work/files.txt" | head -n 1)
[[ -x $sim ]] || fail "no skyfare-sim in the package"

# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "no free X display for Xvfb"

# As a desktop starts it: the Exec command, no terminal, from the home
# directory, on Debian's PATH for users (games in /usr/games).
start_game() {
  (cd "$HOME" && exec env PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games $exec_line </dev/null >>"$work/game.out" 2>&1) &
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

# A short game by the installed skyfare-sim, into the data directory: the
# pilot flies level 1 until the script gives the game up with ESC at frame
# $give_up; the score then enters the table and the script types the name.
give_up=5000
name="DEB CHECK"
game_script() {
  echo "100 down ESC"; echo "101 up ESC"; echo "400 down ESC"; echo "401 up ESC"
  echo "1000 down F1"; echo "1001 up F1"; echo "1200 down SPACE"; echo "1201 up SPACE"
  echo "1500 down SPACE"; echo "1501 up SPACE"
  ((${1:-1})) || return 0
  echo "$give_up down ESC"; echo "$((give_up + 1)) up ESC"
  echo "6400 type $name"; echo "6450 down ENTER"; echo "6451 up ENTER"
}
game_script >"$work/game.keys"
# The score at the moment the game is given up (the game sets it to 0 after
# the table).
game_script 0 >"$work/flight.keys"
mkdir -p "$work/flight"
"$sim" --pilot --input "$work/flight.keys" --frames "$give_up" --dir "$work/flight" --state "$work/flight.json" \
  >/dev/null
score=$(sed -n 's/^ *"score": *\([0-9]*\),*$/\1/p' "$work/flight.json")
[[ -n $score ]] || fail "no score in skyfare-sim's state ($work/flight.json)"
((score >= 1000)) || fail "the pilot's score at frame $give_up is $score, too low for the built-in table"
echo "the pilot's score at frame $give_up: $score"
echo "\$ skyfare-sim --pilot --input game.keys --frames 6800 --dir $data"
"$sim" --pilot --input "$work/game.keys" --frames 6800 --dir "$data" >/dev/null
status=$?
echo "skyfare-sim ended with status $status (3: the frame limit)"
[[ $status == 3 ]] || fail "skyfare-sim ended with status $status"
ls -l "$data"

# The high-score file: 107 bytes, five lines of 21 and the end of the text,
# each byte scrambled with one mask; the mask undoes on the last byte, 0xFF.
# The table must hold the name with the score, best first.
echo "the table in $data/BAM!.HI:"
python3 - "$data/BAM!.HI" "$name" "$score" <<'PY' || fail "the high-score file does not hold $name with $score"
import sys
path, name, score = sys.argv[1], sys.argv[2], int(sys.argv[3])
try:
    raw = open(path, "rb").read()
except OSError as e:
    sys.exit(f"  {e}")
if len(raw) != 107:
    sys.exit(f"  {len(raw)} bytes, wanted 107")
mask = raw[-1] ^ 0xFF
text = bytes(b ^ mask for b in raw)
if text[105] != 0 or any(text[21 * i + 20] != 0x0D for i in range(5)):
    sys.exit("  not five lines and the end of the text")
rows = [(text[21 * i:21 * i + 12].decode("ascii", "replace"), text[21 * i + 14:21 * i + 20].decode("ascii", "replace"))
        for i in range(5)]
for row in rows:
    print(f"  {row[0]}  {row[1]}")
scores = [int(s) if s.strip().isdigit() else -1 for _, s in rows]
if scores != sorted(scores, reverse=True):
    sys.exit("  not best first")
if (name.ljust(12), f"{score:6d}") not in rows:
    sys.exit(f"  no entry {name!r} with {score}")
PY

# The table as the game draws it, made by skyfare-sim from the same file and
# from none (the built-in table): the attract sequences up to the table, the
# table at frame 1000.
attract_script() {
  echo "140 down ESC"; echo "141 up ESC"
  for f in 315 490 665; do echo "$f down SPACE"; echo "$((f + 1)) up SPACE"; done
}
attract_script >"$work/attract.keys"
table_picture() {
  mkdir -p "$work/$1"
  [[ -n $2 ]] && cp "$2" "$work/$1/"
  "$sim" --input "$work/attract.keys" --frames 1000 --shot 1000 --out "$work/$1" --dir "$work/$1" >/dev/null
  pngtopnm "$work/$1/frame_001000.png" >"$work/$1.ppm" || fail "no picture of the table from skyfare-sim ($1)"
}
table_picture saved_table "$data/BAM!.HI"
table_picture builtin_table ""
cmp -s "$work/saved_table.ppm" "$work/builtin_table.ppm" &&
  fail "the saved table looks like the built-in one: the pictures cannot tell them apart"

# Started again: ESC leaves the start-up pictures, SPACE three scenes; then
# the table comes up and stays 20 seconds. F12 saves the game's own picture
# of the screen (320x200) into $XDG_PICTURES_DIR, once a second.
export XDG_PICTURES_DIR=$work/pictures
mkdir -p "$XDG_PICTURES_DIR"
start_game
sleep 2
tap Escape
for n in 1 2 3; do
  sleep 2.5
  tap space
done
for n in $(seq 12); do
  sleep 1
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
  tap F12
done
sleep 1
stop_game
shown=0 builtin=0 count=0
for shot in "$XDG_PICTURES_DIR"/*.png; do
  [[ -e $shot ]] || continue
  count=$((count + 1))
  pngtopnm "$shot" >"$work/shot.ppm" 2>/dev/null || continue
  cmp -s "$work/shot.ppm" "$work/saved_table.ppm" && shown=$((shown + 1))
  cmp -s "$work/shot.ppm" "$work/builtin_table.ppm" && builtin=$((builtin + 1))
done
echo "the game's pictures: $count; the saved table in $shown, the built-in table in $builtin"
((shown > 0)) || fail "the game started again does not show the saved table"
((builtin == 0)) || fail "the game started again shows the built-in table"

echo "\$ dpkg -r $package"
installed=0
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

#!/usr/bin/env bash
# Remakes the screenshots in docs/screenshots/ (the README's and the
# AppStream metainfo's) with skyfare-sim: the menu, the pilot flying level 3
# (the bird closing in on a cab, the stone on a platform) and level 5 (the
# dino), at twice the game's 320x200, and the status strip at three times.
# Needs netpbm.
#
#   scripts/screenshots.sh [BUILD_DIR]          (default build/release)
#   scripts/screenshots.sh --check [BUILD_DIR]  makes them in a scratch folder and fails
#                                               when the committed ones differ (a test)
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [[ ${1:-} == --check ]]; then
  check=true
  shift
fi
build=${1:-build/release}
sim=$build/skyfare-sim
out=docs/screenshots
[[ -x $sim ]] || { echo "no $sim: build first (cmake --build $build)" >&2; exit 1; }
for tool in pngtopnm pnmenlarge pnmcut pnmtopng; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian package netpbm)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if $check; then out=$work/made; fi
mkdir -p "$out"

# Past the start-up pictures and the first scene to the menu, then F1 and
# SPACE past the start-of-game scene and the level intro, as the pilot's
# own scripts do; PASSWORD, typed on the menu, chooses the level.
script() {
  echo "100 down ESC"; echo "101 up ESC"; echo "400 down ESC"; echo "401 up ESC"
  if [[ -n $1 ]]; then
    echo "900 down F2"; echo "901 up F2"; echo "910 type $1"; echo "960 down ENTER"; echo "961 up ENTER"
  fi
  echo "1000 down F1"; echo "1001 up F1"; echo "1200 down SPACE"; echo "1201 up SPACE"
  echo "1500 down SPACE"; echo "1501 up SPACE"
}

# shot NAME PASSWORD FRAME: the screen at FRAME, in $work/NAME.png
shot() {
  mkdir -p "$work/$1"
  script "$2" >"$work/$1.script"
  "$sim" --pilot --input "$work/$1.script" --frames "$3" --shot "$3" --out "$work/$1" --dir "$work/$1" >/dev/null ||
    [[ $? == 3 ]]
  mv "$work/$1/frame_$(printf %06d "$3").png" "$work/$1.png"
}

shot menu "" 700
shot play feather 5150
shot dino bellows 2100

for name in menu play dino; do
  pngtopnm "$work/$name.png" | pnmenlarge 2 | pnmtopng >"$out/$name.png"
done
pngtopnm "$work/play.png" | pnmcut -top 192 -height 8 | pnmenlarge 3 | pnmtopng >"$out/status.png"
if $check; then
  stale=()
  for name in menu play dino status; do
    cmp -s "$out/$name.png" "docs/screenshots/$name.png" || stale+=("docs/screenshots/$name.png")
  done
  if ((${#stale[@]})); then
    echo "Not what the game shows now (scripts/screenshots.sh remakes them): ${stale[*]}" >&2
    exit 1
  fi
  echo "docs/screenshots/ is what the game shows now."
  exit 0
fi
ls -l "$out"

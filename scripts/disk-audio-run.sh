#!/usr/bin/env bash
# The game in a virtual X display with SDL's disk audio driver: keys typed by
# xdotool at set times, screenshots between them, and what the sound card
# played as a loudness timeline. A way to hear a real run on a machine
# without speakers.
#   scripts/disk-audio-run.sh SKYFARE OUT_DIR
# OUT_DIR gets disk.raw (16-bit stereo at 49716 Hz), keys.txt (when each key
# went), shot_SECONDS.png and timeline.txt. Needs Xvfb, xdotool, xwd, netpbm, bc.
set -uo pipefail
skyfare=$(realpath "${1:?usage: disk-audio-run.sh SKYFARE OUT_DIR}")
out=${2:?usage: disk-audio-run.sh SKYFARE OUT_DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out" && mkdir -p "$out/run" && out=$(realpath "$out")

# shellcheck source=xvfb.sh
source "$here/scripts/xvfb.sh"
start_xvfb "$out/xvfb.log" || { echo "no free X display" >&2; exit 1; }
(cd "$out/run" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/disk.raw" "$skyfare" >"$out/game.log" 2>&1) &
game_pid=$!
trap 'kill $game_pid $xvfb_pid 2>/dev/null' EXIT
start=$(date +%s.%N)

at() {  # waits until SECONDS after the start
  local w
  w=$(echo "$1 - ($(date +%s.%N) - $start)" | bc -l)
  if (($(echo "$w > 0" | bc -l))); then sleep "$w"; fi
}
key() {  # SECONDS KEY
  at "$1"
  xdotool keydown "$2"
  sleep 0.08
  xdotool keyup "$2"
  echo "$(echo "$(date +%s.%N) - $start" | bc -l | cut -c1-6) $2" >>"$out/keys.txt"
}
shot() { at "$1"; xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/shot_$1.png" 2>/dev/null; }

key 3 Escape  # skip the start-up pictures: the attract sequences and the menu music
key 6 Escape  # the menu
shot 10
key 14 F1     # a game: the start-of-game scene
shot 16
key 18 space  # the music fades; the level intro and its jingle
shot 21
key 23 space  # level 1 with the level music
shot 25
key 27 Escape # give up: the music fades; "BAD LUCK" and the game over jingle
shot 31
key 38 space  # the outcome screen ends: the menu music from its start
shot 41
key 48 q
at 50
"$here/tools/checks/audio_timeline.py" "$out/disk.raw" 0.5 >"$out/timeline.txt"
cat "$out/keys.txt"
head -1 "$out/timeline.txt"
